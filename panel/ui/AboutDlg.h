#pragma once
// The about dialog: the program line with its version, the product line, the
// mail, web and forum links and the total run time.

#include "core/ui/MyFontDialog.h"
#include "panel/AboutContent.h"
#include "panel/ui/AboutView.h"

#include <string>

class QLabel;

namespace talvoro {

class CHyperLink;
class CIni;
class CLanguageTable;

class CAboutDlg : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 100;
    using enum CAboutView::AboutControl;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // The settings and texts (the application's when not set).
    void SetServices(const CIni* ini, const CLanguageTable* table, std::string version);

    QWidget* m_pMainDlg = nullptr;   // its caption becomes the dialog's

    QLabel* Label(int id) const { return m_view->Label(id); }
    CHyperLink* Link(int id) const { return m_view->Link(id); }

protected:
    bool OnInitDialog() override;

private:
    const CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    std::string m_strVersion;
    CAboutView* m_view;
};

} // namespace talvoro
