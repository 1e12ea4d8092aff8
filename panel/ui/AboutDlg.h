#pragma once
// The about dialog: the program line with its version, the product line, the
// mail, web and forum links and the total run time.

#include "core/ui/MyFontDialog.h"

#include <string>

class QLabel;

namespace talvoro {

class CHyperLink;
class CIni;
class CLanguageTable;

// The product texts of the program.
std::string ProgramName();
std::string ProductLine();
std::string MailAddress();
std::string WebAddress();
std::string ForumAddress();

// Minutes as "%D - %H:%M": days, hours of the last day and minutes on two digits.
std::string FormatRunTime(int minutes);

class CAboutDlg : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 100;
    enum { IDC_PROGRAM = 1096, IDC_PRODUCT = 1097, IDC_MAIL = 1098, IDC_WEB = 1100, IDC_FORUM = 1102,
           IDC_RUNTIME = 1101 };

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // The settings and texts (the application's when not set).
    void SetServices(const CIni* ini, const CLanguageTable* table, std::string version);

    QWidget* m_pMainDlg = nullptr;   // its caption becomes the dialog's

    QLabel* Label(int id) const;
    CHyperLink* Link(int id) const;

protected:
    bool OnInitDialog() override;

private:
    const CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    std::string m_strVersion;
    QLabel* m_staticProgram;
    QLabel* m_staticProduct;
    QLabel* m_staticRunTime;
    CHyperLink* m_mail;
    CHyperLink* m_web;
    CHyperLink* m_forum;
};

} // namespace talvoro
