#pragma once
// The program's grid: a CGridCtrl with the comparisons for texts that hold
// numbers with separators.

#include "controls/MyGridCompare.h"
#include "controls/ui/GridCtrl.h"

namespace talvoro {

class CMyGridCtrl : public CGridCtrl {
    Q_OBJECT
public:
    explicit CMyGridCtrl(QWidget* parent = nullptr) : CGridCtrl(parent, 0, 0, 0, 0) {}

    // The same functions as the free ones, so a sort knows them by address.
    static constexpr CellCompare CompareCellInteger = &talvoro::CompareCellInteger;
    static constexpr CellCompare CompareCellDecimal = &talvoro::CompareCellDecimal;
};

} // namespace talvoro
