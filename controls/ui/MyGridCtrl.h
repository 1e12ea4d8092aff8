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

    static int CompareCellInteger(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t v)
    {
        return talvoro::CompareCellInteger(a, b, v);
    }
    static int CompareCellDecimal(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t v)
    {
        return talvoro::CompareCellDecimal(a, b, v);
    }
};

} // namespace talvoro
