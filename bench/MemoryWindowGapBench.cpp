// The longest gap between frames to the radio while the memory windows work
// (bench/MainWindowGap.h): the real main window polls the simulated radio;
// the PC memory window opens a group of 100,000 memories, sorts it by a click
// on its VFO-A heading, saves it, exports it to a CSV and imports that back
// (the operator's "Export" and "Import"), reads channels 1 to 10 of the radio
// into it ("Read mem."), and the radio memory window opens, sorts and saves
// its 99 channels.
//   memory_window_gap_bench [--rows=N]   (N defaults to 100000)

#include "bench/MainWindowGap.h"
#include "bench/MemoryGroup.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "memories/PcMemories.h"
#include "memories/RadioMemories.h"
#include "memories/RadioMemoryFile.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/ImportExport.h"
#include "memories/ui/LeggiMem.h"

#include <QPushButton>
#include <QTimer>

namespace talvoro {
namespace {

constexpr int kDefaultRows = 100000;
// "Read mem." of channels 1 to this.
constexpr int kReadChannels = 10;
// The radio memory window's sort: by description.
constexpr int kRadioSortColumn = 1;

int Run(int rows)
{
    bench::MainWindowGap gap;
    const std::string group = gap.folder.file("Group.MEM");
    SaveMemoryFile(group, GeneratedMemories(rows));
    const std::string radioFile = gap.folder.file("MemRTX.Dat");
    SaveRadioMemoryFile(radioFile, GeneratedRadioMemories());

    const bool ran = gap.Run([&](CTalvoroDlg& dlg) {
        dlg.ShowPcMemories(1);
        bench::IdleFor(bench::kGapSettle);
        pDlgMem->m_strFilePath = group;
        gap.Timed("open", [&] { pDlgMem->LoadMemories(); });
        gap.Timed("sort", [&] { bench::ClickHeading(pDlgMem->Grid(), kMemVfoA); });
        pDlgMem->m_strFilePath = gap.folder.file("Saved.MEM");
        gap.Timed("save", [&] { pDlgMem->SaveMemories(); });
        // The operator's "Export" of the group to a CSV and its "Import"
        // back: every memory found and overwritten, then the group saved.
        const std::string csv = gap.folder.file("Group.csv");
        pDlgMem->m_csvOptions = [&](CImportExport& options) {
            options.m_strPath = csv;
            options.m_strFieldSep = ";";
            options.m_strDecimalSep = ",";
            return IDOK;
        };
        auto* exportCsv = FindControl<QPushButton>(pDlgMem, IDC_MEM_EXPORT);
        gap.Timed("export", [&] { exportCsv->click(); });
        gap.prompter.answers.push_back(IDYES);
        auto* import = FindControl<QPushButton>(pDlgMem, IDC_MEM_IMPORT);
        gap.Timed("import", [&] { import->click(); });
        // "Read mem." of a few channels into the group: each memory read
        // is stored in the grid as the channels come (the radio's own
        // frames are the read's then).
        dlg.SelectVfoA();   // the VFO in use known: no question before the snapshot
        QTimer answerRange;
        QObject::connect(&answerRange, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* range = qobject_cast<CLeggiMem*>(w); range && range->isVisible()) {
                    range->FirstEdit()->SetValue(1);
                    range->LastEdit()->SetValue(kReadChannels);
                    answerRange.stop();
                    FindControl<QPushButton>(range, IDOK)->click();
                }
        });
        answerRange.start(5);
        gap.prompter.answers.push_back(IDYES);
        auto* read = FindControl<QPushButton>(pDlgMem, IDC_MEM_READ);
        gap.Timed("read mem.", [&] { read->click(); });
        // The radio memory window on a file of its 99 channels.
        pDlgMemRadio->m_strFile = radioFile;
        gap.Timed("radio open", [&] { pDlgMemRadio->LoadMemories(); });
        gap.Timed("radio sort", [&] {
            pDlgMemRadio->Logic().OnGridClick(kRadioSortColumn);
            pDlgMemRadio->Refresh();
        });
        pDlgMemRadio->m_strFile = gap.folder.file("SavedRTX.Dat");
        gap.Timed("radio save", [&] { pDlgMemRadio->SaveMemories(); });
    });
    if (!ran)
        return 1;
    gap.Report("PC memory window, " + std::to_string(rows) +
               " memories (exported to a CSV, imported back, channels read into it), and the radio memory window, 99 "
               "channels");
    return 0;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::bench::GapBenchMain(argc, argv, "memory_window_gap_bench", talvoro::kDefaultRows, talvoro::Run);
}
