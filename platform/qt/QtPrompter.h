#pragma once
// Message boxes and common choosers over Qt's dialogs.

#include "platform/Prompter.h"

#include <QObject>

#include <deque>

class QWidget;

namespace talvoro {

class QtPrompter : public Prompter {
public:
    // title: the caption of every message box (the program's name).
    explicit QtPrompter(std::string title = "Talvoro");

    int messageBox(const std::string& text, unsigned flags, unsigned helpId) override;
    int messageBoxWithCaption(const std::string& text, const std::string& caption, unsigned flags,
                              unsigned helpId) override;
    std::optional<std::string> chooseFile(bool save, const std::string& title, const std::string& folder,
                                          const std::string& fileName, const std::string& filter) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
    void SetEnding(bool ending) override { m_bEnding = ending; }
    void DeferNotes(bool defer) override;

    // "Name (*.a;*.b)|*.a;*.b|..." as a Qt name filter list ("...;;...").
    static std::string QtFilter(const std::string& filter);

private:
    // The window a box or chooser belongs to: the active window, or the
    // modal window when that blocks it; null when the program has none.
    static QWidget* Owner();
    // Shows the deferred notes, one after the other, while no deferral holds them.
    void ShowDeferredNotes();

    struct Note {
        std::string text;
        std::string caption;
        unsigned flags;
    };
    std::string m_title;
    bool m_bEnding = false;
    int m_nNotesDeferred = 0;
    std::deque<Note> m_notes;
    QObject m_showNotes;   // what the deferred showing runs on: it goes with the prompter
};

} // namespace talvoro
