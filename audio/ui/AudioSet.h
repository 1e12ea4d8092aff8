#pragma once
// The audio settings dialog over its logic (CAudioSetModel): the recorder
// switch, the format button, folder and file, "keep in front" and the two
// device lists. Nothing is written before OK.

#include "audio/AudioSetModel.h"
#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace talvoro {

class CAudioSet : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 251;

    // The services not given are the application's; system: the program's
    // sound devices when null.
    explicit CAudioSet(QWidget* parent = nullptr, CIni* ini = nullptr, CProfile* profile = nullptr,
                       const CLanguageTable* language = nullptr, Prompter* prompter = nullptr,
                       AudioSystem* system = nullptr);
    ~CAudioSet() override;

    // The opener sets "opened from the recorder" and the driver flags here.
    CAudioSetModel& Model() { return *m_model; }
    // The format chooser of the format button (null: the program's).
    FormatChooser* m_pChooser = nullptr;
    QWidget* Control(int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Collect();
    void Refresh();
    void OnFormatButton();

    std::unique_ptr<CAudioSetModel> m_model;
    const CLanguageTable& m_language;
    CToolTipLoc m_toolTip;
    QCheckBox* m_checkEnable = nullptr;
    QCheckBox* m_checkFront = nullptr;
    QPushButton* m_btnFormat = nullptr;
    QPushButton* m_btnFolder = nullptr;
    QLineEdit* m_editFolder = nullptr;
    QLineEdit* m_editFile = nullptr;
    QComboBox* m_cbInput = nullptr;
    QComboBox* m_cbOutput = nullptr;
};

} // namespace talvoro
