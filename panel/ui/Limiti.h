#pragma once
// The band and mode limits dialog: the radio's general coverage and the band
// plan's band and mode limits, row by row. The decisions are CLimitiModel's;
// the window copies the edits into it before each action and shows its state after.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"

#include <map>

class QComboBox;
class QPushButton;

namespace talvoro {

class CLanguageTable;
class CLimitiModel;
class CNumEdit;

class CLimiti : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 153;

    CLimiti(CLimitiModel& model, const CLanguageTable& language, QWidget* parent = nullptr);

    CNumEdit* Edit(int id) const;
    QComboBox* BandList() const { return m_cbBand; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnBandSelected(int index);
    void OnRestoreDefault();
    void OnReadFromRtx();
    // Edits into the model, and the model's state into the window.
    void Collect();
    void Refresh();

    CLimitiModel& m_model;
    const CLanguageTable& m_language;
    QComboBox* m_cbBand = nullptr;
    std::map<int, CNumEdit*> m_edits;
    CToolTipLoc m_toolTip;
};

} // namespace talvoro
