#pragma once
// The base of every tab page: a dialog on which Enter and Esc do nothing.

#include "core/ui/MyFontDialog.h"

namespace talvoro {

class CTabPageSSL : public CMyFontDialog {
    Q_OBJECT
public:
    explicit CTabPageSSL(unsigned templateId = 0, QWidget* parent = nullptr);

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace talvoro
