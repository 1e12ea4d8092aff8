#pragma once
// The texts of the about dialog and the about page: program line (1096),
// product line (1097), mail link (1098), web link (1100), forum link (1102)
// and run time (1101), one under the other.

#include <QWidget>

#include <string>

class QLabel;

namespace talvoro {

class CHyperLink;
struct AboutContent;

class CAboutView : public QWidget {
    Q_OBJECT
public:
    enum AboutControl { IDC_PROGRAM = 1096, IDC_PRODUCT = 1097, IDC_MAIL = 1098, IDC_WEB = 1100, IDC_FORUM = 1102,
           IDC_RUNTIME = 1101 };

    explicit CAboutView(QWidget* parent = nullptr);

    // Fills every text; the links are always underlined.
    void Show(const AboutContent& content);
    void ShowRunTime(const std::string& line);

    // The label or link of the id, else null.
    QLabel* Label(int id) const;
    CHyperLink* Link(int id) const;

private:
    QLabel* m_staticProgram;
    QLabel* m_staticProduct;
    QLabel* m_staticRunTime;
    CHyperLink* m_mail;
    CHyperLink* m_web;
    CHyperLink* m_forum;
};

} // namespace talvoro
