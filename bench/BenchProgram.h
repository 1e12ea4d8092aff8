#pragma once
// The program in a folder of its own on the simulated radio served on a raw
// pseudo-terminal (COM7, at kBenchBaud), as the benchmarks that run the real
// main window set it up.
#include "bench/SimLink.h"

#include "core/ui/UiTestSupport.h"
#include "panel/ui/MainWindowRun.h"
#include "panel/ui/TalvoroDlg.h"
#include "platform/ScriptedPrompter.h"

#include <functional>
#include <memory>

namespace talvoro {

class BenchProgram {
public:
    explicit BenchProgram(std::unique_ptr<SimPtyServer> sim) : m_sim(std::move(sim))
    {
        test::UseFolder(m_app, m_folder, &m_prompter);
        m_app.m_strAppFolder = m_folder.path();
        m_app.m_profile.WriteProfileString("Ports", "COM7", m_sim->SlavePath());
        CIni& ini = m_app.m_ini;
        ini.WriteInt("Setup", "Indirizzo", kBenchRadio);
        ini.WriteInt("Setup", "RTX", 2);
        ini.WriteInt("Setup", "36OFF", 1);
        ini.WriteInt("Setup", "Porta", 7);
        ini.WriteInt("Setup", "Baud", kBenchBaud);
        ini.WriteInt("AudioRecorder", "Abilitato", 0);
    }

    // Runs act once the main window shows the radio's frequency.
    void Run(const std::function<void(CTalvoroDlg&)>& act)
    {
        CTalvoroDlg dlg(m_app);
        test::RunMainWindow(m_app, dlg, [&] {
            if (test::PumpUntil([&] { return dlg.m_state.GetFrequency() != 0; }))
                act(dlg);
        });
    }

    CIni& Ini() { return m_app.m_ini; }
    SimPtyServer& Sim() { return *m_sim; }
    ScriptedPrompter& Prompter() { return m_prompter; }

private:
    test::TempFolder m_folder;
    ScriptedPrompter m_prompter;
    CTalvoroApp m_app;
    std::unique_ptr<SimPtyServer> m_sim;
};

} // namespace talvoro
