/*
 * Stacks three labels and three links in one column and writes the fields of an AboutContent into
 * them. The constructor gives each control its id from AboutControl; Label finds the plain labels
 * by that id, while Link maps ids to its members directly. Strings go through DecodeText before Qt
 * shows them.
 */
#include "panel/ui/AboutView.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/HyperLink.h"
#include "panel/AboutContent.h"
#include "platform/qt/TextCodec.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvoro {

namespace {

void ShowLink(CHyperLink* link, const std::string& caption, const std::string& target)
{
    link->setText(DecodeText(caption));
    link->SetURL(DecodeText(target));
    link->SetUnderline(1);
}

} // namespace

CAboutView::CAboutView(QWidget* parent)
    : QWidget(parent),
      m_staticProgram(new QLabel(this)),
      m_staticProduct(new QLabel(this)),
      m_staticRunTime(new QLabel(this)),
      m_mail(new CHyperLink(this)),
      m_web(new CHyperLink(this)),
      m_forum(new CHyperLink(this))
{
    SetControlId(m_staticProgram, IDC_PROGRAM);
    SetControlId(m_staticProduct, IDC_PRODUCT);
    SetControlId(m_staticRunTime, IDC_RUNTIME);
    SetControlId(m_mail, IDC_MAIL);
    SetControlId(m_web, IDC_WEB);
    SetControlId(m_forum, IDC_FORUM);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This list sets the order on screen. Its element type is spelled out because labels and links
    // are different pointer types.
    for (QWidget* w : std::initializer_list<QWidget*>{m_staticProgram, m_staticProduct, m_mail, m_web, m_forum,
                                                      m_staticRunTime})
        layout->addWidget(w);
}

void CAboutView::Show(const AboutContent& content)
{
    m_staticProgram->setText(DecodeText(content.program));
    m_staticProduct->setText(DecodeText(content.product));
    ShowLink(m_mail, content.mail, content.mailTarget);
    ShowRunTime(content.runTime);
    // The web and forum texts serve as caption and target alike; the mail link has a target of its
    // own.
    ShowLink(m_web, content.web, content.web);
    ShowLink(m_forum, content.forum, content.forum);
}

void CAboutView::ShowRunTime(const std::string& line)
{
    m_staticRunTime->setText(DecodeText(line));
}

QLabel* CAboutView::Label(int id) const
{
    for (QLabel* l : {m_staticProgram, m_staticProduct, m_staticRunTime})
        if (ControlId(l) == id)
            return l;
    // A link is a label too, so Label(IDC_WEB) passes the loop and returns m_web; an unknown id
    // gives null.
    return Link(id);
}

CHyperLink* CAboutView::Link(int id) const
{
    return id == IDC_MAIL ? m_mail : id == IDC_WEB ? m_web : id == IDC_FORUM ? m_forum : nullptr;
}

} // namespace talvoro
