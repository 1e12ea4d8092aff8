// The about page: program line, links and their targets, run time.
#include "panel/ui/AboutBox.h"

#include "controls/ui/HyperLink.h"
#include "core/Ini.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/AboutContent.h"
#include "panel/ui/AboutView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace talvoro {

// Takes the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls the handler by its method name, so this has to stay a slot that takes a single
    // QUrl.
    void Open(const QUrl& url) { urls << url; }
};

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    // The ini path must be set before a page is made, because the pages take the beta number and
    // the run time from this file.
    void SetUp() override { app.m_ini.SetPathName(folder.file("Talvoro.ini")); }

    // Builds a new page on each call, so a test can change the ini and see the effect on the next
    // page. The caller owns the page.
    std::unique_ptr<CAboutBox> ShowPage()
    {
        auto page = std::make_unique<CAboutBox>();
        page->show();
        return page;
    }

    static QString Text(const CAboutBox& page, int id) { return page.View()->Label(id)->text(); }

    test::TempFolder folder;
    CTalvoroApp app;
};

TEST_F(AboutBoxTest, ProgramLineWithVersionAndBeta)
{
    const QString version = QString::fromStdString(app.GetVersionString());
    ASSERT_FALSE(version.isEmpty());
    // The temporary page lives until the end of the full expression, and Text returns a QString by
    // value, so nothing dangles.
    EXPECT_EQ(Text(*ShowPage(), CAboutView::IDC_PROGRAM), "Talvoro - " + version);
    app.m_ini.WriteInt("Setup", "Beta", 3);
    EXPECT_EQ(Text(*ShowPage(), CAboutView::IDC_PROGRAM), "Talvoro - " + version + " BETA 3");
    EXPECT_EQ(Text(*ShowPage(), CAboutView::IDC_PRODUCT), QString::fromStdString(ProductLine()));
}

TEST_F(AboutBoxTest, RunTimeFromTheIniAndFromTheTimer)
{
    auto page = ShowPage();
    const QString prefix = "Total run (Days - Hours:Minutes) : ";
    // The ini has no stored run time yet, so the page starts from zero minutes.
    EXPECT_EQ(Text(*page, CAboutView::IDC_RUNTIME), prefix + "0 - 00:00");
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{59, "0 - 00:59"}, {60, "0 - 01:00"}, {1440, "1 - 00:00"}, {1500, "1 - 01:00"}};
    // A day is 1440 minutes, so 1500 leaves 60 and shows as 1 - 01:00. 59 and 60 check the step
    // from minutes to a full hour.
    for (const Case& c : cases) {
        page->ShowRunTime(c.minutes);
        EXPECT_EQ(Text(*page, CAboutView::IDC_RUNTIME), prefix + c.text) << c.minutes;
        EXPECT_EQ(page->m_nRunTime, c.minutes);
    }
    // The stored number is in minutes as well, so 1500 must give the same text as the last timer
    // case.
    app.m_ini.WriteInt("CurrentSet", "Vita", 1500);
    auto stored = ShowPage();
    EXPECT_EQ(Text(*stored, CAboutView::IDC_RUNTIME), prefix + "1 - 01:00");
    EXPECT_EQ(stored->m_nRunTime, 1500);
}

TEST_F(AboutBoxTest, LinksShowTheirAddressesUnderlinedAndTheMailLinkIsHidden)
{
    auto page = ShowPage();
    const CAboutView* view = page->View();
    struct Case {
        int id;
        std::string caption;
        std::string target;
        bool visible;
    } cases[] = {{CAboutView::IDC_WEB, WebAddress(), WebAddress(), true},
                 {CAboutView::IDC_FORUM, ForumAddress(), ForumAddress(), true},
                 {CAboutView::IDC_MAIL, MailAddress(), "mailto:" + MailAddress(), false}};
    for (const Case& c : cases) {
        const CHyperLink* link = view->Link(c.id);
        EXPECT_EQ(link->text(), QString::fromStdString(c.caption)) << c.id;
        EXPECT_EQ(link->GetURL(), QString::fromStdString(c.target)) << c.id;
        EXPECT_TRUE(link->font().underline()) << c.id;
        // isVisible is true in Qt only if the parents are shown too, so this check needs the page
        // that ShowPage has already shown.
        EXPECT_EQ(link->isVisible(), c.visible) << c.id;
    }
    EXPECT_EQ(page->GetHelpContextId(), 100u);
    // The picture of the radio.
    const QLabel* picture = page->findChild<QLabel*>("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    // And the program's icon.
    const QLabel* icon = page->findChild<QLabel*>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
}

TEST_F(AboutBoxTest, AClickOpensTheLinkWithTheDesktopsHandler)
{
    UrlCatcher catcher;
    // Takes over the https scheme for the whole process, so the clicks reach the catcher and no
    // browser starts. Both links must therefore use https to be caught.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    auto page = ShowPage();
    for (int id : {CAboutView::IDC_WEB, CAboutView::IDC_FORUM}) {
        CHyperLink* link = page->View()->Link(id);
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    }
    // The registration points at the local catcher, so it has to go before the catcher is
    // destroyed.
    QDesktopServices::unsetUrlHandler("https");
    // The list is in click order, web first and forum second, and its exact match also shows that
    // one click opens one address.
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl(QString::fromStdString(WebAddress())),
                                         QUrl(QString::fromStdString(ForumAddress()))}));
    EXPECT_TRUE(page->View()->Link(CAboutView::IDC_WEB)->IsVisited());
}

} // namespace
} // namespace talvoro

#include "AboutBox_test.moc"
