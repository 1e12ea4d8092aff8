// The longest gap between frames to the radio while the schedules page works
// on a big list: the real main window polls the simulated radio with a
// Skeds.Dat of 100,000 schedules read at its start, and the page is shown,
// its list dropped down, a schedule saved and one deleted, a recurrence
// created (the list saved and read back), the schedules up to now deleted by
// dates, and the file saved as at the program's end.
//   skeds_gap_bench [--rows=N]   (N defaults to 100000)

#include "bench/MainWindowGap.h"
#include "bench/SkedsFile.h"
#include "controls/ui/ControlId.h"
#include "scanning/SkedsModel.h"
#include "scanning/ui/SkedRicorsivo.h"
#include "scanning/ui/Skeds.h"
#include "scanning/ui/SkedsCancella.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <fmt/format.h>

namespace talvoro {
namespace {

constexpr int kDefaultRows = 100000;
constexpr int kSkedsTab = 4;
template <class W>
W* Control(QWidget* parent, int id)
{
    return qobject_cast<W*>(FindControl(parent, id));
}

void Click(QWidget* parent, int id)
{
    if (auto* button = Control<QAbstractButton>(parent, id))
        button->click();
}

// Clicks the button of the modal window of type W once it shows, and runs
// the rest of its step from there.
template <class W>
void ClickInModal(int id)
{
    test::When([] { return qobject_cast<W*>(QApplication::activeModalWidget()) != nullptr; },
               [id] { Click(QApplication::activeModalWidget(), id); });
}

int Run(int rows)
{
    bench::MainWindowGap gap;
    bench::WriteSchedules(gap.folder.file("Skeds.Dat"), rows);
    int before = 0, after = 0;
    const bool ran = gap.Run([&](CTalvoroDlg& dlg) {
        // The schedules are read at the first minute check after the start-up.
        if (!bench::RunEventsUntil([] { return pSkeds->Model() != nullptr; })) {
            std::fprintf(stderr, "the schedules were not read\n");
            return;
        }
        CSkedsModel* model = pSkeds->Model();
        before = model->m_list.Count();
        auto* list = Control<QComboBox>(pSkeds, IDC_SKEDS_LIST);
        gap.Timed("show page", [&] { dlg.m_tabCtrl->ActivatePage(kSkedsTab); }, [] { return pSkeds->isVisible(); });
        gap.Timed("drop down", [&] { list->showPopup(); }, [&] { return list->view()->isVisible(); });
        gap.Timed("close list", [&] { list->hidePopup(); }, [&] { return !list->view()->isVisible(); });
        Control<QLineEdit>(pSkeds, IDC_SKEDS_DESCRIPTION)->setText(QStringLiteral("Bench"));
        // It takes the minute of the schedule shown, which it replaces.
        gap.prompter.answers = {IDYES};
        gap.Timed("save sked", [&] { Click(pSkeds, IDC_SKEDS_SAVE); });
        gap.prompter.answers = {IDYES};
        gap.Timed("delete sked", [&] { Click(pSkeds, IDC_SKEDS_DELETE); });
        // A daily series over the default 30 days.
        gap.prompter.answers = {IDYES};
        ClickInModal<CSkedRicorsivo>(1);
        gap.Timed("recurrence", [&] { Click(pSkeds, IDC_SKEDS_RECUR); });
        // From the earliest schedule to the present minute, as the window proposes.
        gap.prompter.answers = {IDYES};
        ClickInModal<CSkedsCancella>(CSkedsCancella::IDC_PROCEED);
        gap.Timed("delete dates", [&] { Click(pSkeds, IDC_SKEDS_DELETE_DATES); });
        gap.Timed("save file", [&] { pSkeds->SaveSkeds(); });
        after = model->m_list.Count();
    });
    if (!ran)
        return 1;
    gap.Report(fmt::format("Schedules page, {} schedules ({} after the steps)", before, after));
    return 0;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::bench::GapBenchMain(argc, argv, "skeds_gap_bench", talvoro::kDefaultRows, talvoro::Run);
}
