// The application hands the panel's logic a working service in every slot
// and gives every window around the panel its main window: a slot left on
// its no-op stand-in, or a window left without its main window, would make
// that subsystem silently do nothing.

#include "MainWindowRun.h"

#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AutoCQ.h"
#include "integration/ui/OnAir.h"
#include "integration/ui/PlugIn.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "panel/PanelContext.h"
#include "panel/ui/AboutBox.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/Scale.h"
#include "panel/ui/Split.h"
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroMini.h"
#include "panel/ui/Utility.h"
#include "scanning/ui/Scan.h"
#include "scanning/ui/ScanSoft.h"
#include "scanning/ui/Skeds.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace talvoro {
namespace {

// The slot holds neither the shared stand-in nor another object of the
// interface itself, whose every call does nothing.
template <class Service>
void ExpectWorking(const char* slot, Service* wired, Service* standIn)
{
    ASSERT_NE(wired, nullptr) << slot;
    EXPECT_NE(wired, standIn) << slot << " is left on the stand-in that does nothing";
    EXPECT_NE(typeid(*wired), typeid(Service)) << slot << " is an object that does nothing";
}

class SatelliteWiring : public test::MainWindowTest {};

TEST_F(SatelliteWiring, EveryServiceOfThePanelLogicIsAWorkingOne)
{
    UseDriver();
    RunWindow([](CTalvoroDlg& dlg) {
        const PanelContext& context = dlg.Context();
        const Satellites& wired = context.satellites;
        const Satellites standIns;
        ExpectWorking("memory", wired.memory, standIns.memory);
        ExpectWorking("audio", wired.audio, standIns.audio);
        ExpectWorking("scan", wired.scan, standIns.scan);
        ExpectWorking("integration", wired.integration, standIns.integration);
        ExpectWorking("ptt", wired.ptt, standIns.ptt);
        ExpectWorking("split", wired.split, standIns.split);
        EXPECT_NE(context.driver, nullptr) << "no driver-library support";
        EXPECT_EQ(&context.host, static_cast<PanelHost*>(&dlg));
        EXPECT_EQ(&context.panel, static_cast<FrontPanelHooks*>(&dlg));
    });
}

TEST_F(SatelliteWiring, EveryWindowAroundThePanelKnowsTheMainWindow)
{
    UseDriver();
    RunWindow([](CTalvoroDlg& dlg) {
        const std::pair<const char*, QWidget*> windows[] = {
            {"on-air page", pOnAir ? pOnAir->m_pMainDlg : nullptr},
            {"software scan page", pScanSoft ? pScanSoft->m_pMainDlg : nullptr},
            {"scan page", pScan ? pScan->m_pMainDlg : nullptr},
            {"split page", pSplit ? pSplit->m_pMainDlg : nullptr},
            {"about page", pAboutBox ? pAboutBox->m_pMainDlg : nullptr},
            {"utility page", pUtility ? pUtility->m_pMainDlg : nullptr},
            {"schedules page", pSkeds ? pSkeds->m_pMainDlg : nullptr},
            {"PC memories", pDlgMem ? pDlgMem->m_pMainDlg : nullptr},
            {"radio memories", pDlgMemRadio ? pDlgMemRadio->m_pMainDlg : nullptr},
            {"memories page", pMem ? pMem->m_pMainDlg : nullptr},
            {"PTT window", pTxRx ? pTxRx->m_pMainDlg : nullptr},
            {"recorder", pAudioRecorder ? pAudioRecorder->m_pMainDlg : nullptr},
            {"voice keyer page", pAutoCQ ? pAutoCQ->m_pMainDlg : nullptr},
            {"plug-in page", pPlugIn ? pPlugIn->m_pMainDlg : nullptr},
            {"scale page", pScale ? pScale->m_pMainDlg : nullptr},
            {"mini panel", pTalvoroMini ? pTalvoroMini->m_pMainDlg : nullptr},
            {"custom keys", pCustomKey ? pCustomKey->m_pMainDlg : nullptr},
        };
        for (const auto& [name, main] : windows)
            EXPECT_EQ(main, &dlg) << name;
        // The utility page backs up and restores the files of these windows.
        ASSERT_NE(pUtility, nullptr);
        EXPECT_EQ(pUtility->m_pSplit, pSplit);
        EXPECT_EQ(pUtility->m_pDlgMem, pDlgMem);
        EXPECT_EQ(pUtility->m_pDlgMemRadio, pDlgMemRadio);
        EXPECT_EQ(pUtility->m_pSkeds, pSkeds);
        EXPECT_EQ(pUtility->m_pMem, pMem);
    });
}

} // namespace
} // namespace talvoro
