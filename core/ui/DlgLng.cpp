/*
 * Lets the operator pick a language file and makes it the loaded one. The constructor builds the
 * controls, OnInitDialog fills the list before each showing, and OnButtonOk loads the choice. The
 * two methods are linked by the files theApp's language table found: ListLanguageNames gives the
 * names, and each item's data is the index that GetFoundFile takes. theApp must therefore exist
 * before the dialog runs.
 */
#include "core/ui/DlgLng.h"

#include "core/ui/TalvoroApp.h"
#include "platform/qt/TextCodec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <numeric>

namespace talvoro {

namespace {

QPushButton* MakeButton(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString("id%1").arg(id));
    // Enter must not press a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

CDlgLng::CDlgLng(QWidget* parent) : CMyFontDialog(IDD, parent)
{
    setWindowTitle("Talvoro - Select Language");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select language", this));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString("id%1").arg(IDC_COMBO));
    layout->addWidget(m_combo);
    auto* buttons = new QHBoxLayout;
    m_ok = MakeButton("Ok", IDC_OK, this);
    auto* abort = MakeButton("Abort", IDC_ABORT, this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(abort);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CDlgLng::OnButtonOk);
    connect(abort, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

bool CDlgLng::OnInitDialog()
{
    auto& table = theApp->m_languageTable;
    // A help file name without a folder gives an empty parent path; the program folder then takes
    // its place.
    std::string folder = std::filesystem::path(table.GetHelpFile()).parent_path().string();
    if (folder.empty())
        folder = theApp->m_strAppFolder;
    std::vector<std::string> names;
    table.ListLanguageNames(folder, names);

    // The list shows the names sorted; each item keeps its file's index.
    std::vector<size_t> order(names.size());
    // For the names "Polski" and "English" order starts as 0, 1 and is sorted to 1, 0: the first
    // row shows English and carries index 1.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return DecodeText(names[a]).compare(DecodeText(names[b]), Qt::CaseInsensitive) < 0;
    });
    m_combo->clear();
    for (size_t i : order)
        m_combo->addItem(DecodeText(names[i]), static_cast<qulonglong>(i));
    m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
    // Nothing to choose: only Abort is left.
    m_ok->setEnabled(m_combo->count() > 0);
    return true;
}

void CDlgLng::OnButtonOk()
{
    if (m_combo->currentIndex() < 0)
        return;
    auto& table = theApp->m_languageTable;
    const std::string path = table.GetFoundFile(m_combo->currentData().toULongLong());
    // Either failure leaves the dialog open for another choice, and the stored setting is not
    // touched.
    if (path.empty() || table.LoadFile(path, true) != 0) {
        theApp->GetPrompter().messageBox("Error in the language file.\n\nPlease try again.", MB_ICONSTOP, 0);
        return;
    }
    // Only the file name is stored, without its folder, and only once the file has loaded.
    theApp->m_ini.WriteString("Setup", "Language", std::filesystem::path(path).filename().string());
    EndDialog(IDOK);
}

} // namespace talvoro
