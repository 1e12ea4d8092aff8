#pragma once
// Message boxes and the common choosers, as the logic asks for them. The Qt
// implementation shows real dialogs; tests script the answers.

#include <cstdint>
#include <optional>
#include <string>

namespace talvoro {

// Message box type flags (buttons, icon, default button).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONERROR = MB_ICONSTOP;
inline constexpr unsigned MB_ICONHAND = MB_ICONSTOP;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;

// Buttons a message box returns; 0 when no box could be shown.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows the text with the MB_* flags; helpId is the help context (0: none).
    // Returns the ID* of the button chosen.
    virtual int messageBox(const std::string& text, unsigned flags, unsigned helpId) = 0;
    // The same box with a caption of its own in place of the program's name.
    virtual int messageBoxWithCaption(const std::string& text, const std::string& caption, unsigned flags,
                                      unsigned helpId)
    {
        (void)caption;
        return messageBox(text, flags, helpId);
    }

    // File chooser. filter is "Name (*.ext)|*.ext|..." ; returns the full path,
    // or nothing when cancelled.
    virtual std::optional<std::string> chooseFile(bool save, const std::string& title,
                                                  const std::string& folder,
                                                  const std::string& fileName,
                                                  const std::string& filter)
    {
        (void)save; (void)title; (void)folder; (void)fileName; (void)filter;
        return std::nullopt;
    }

    // Folder chooser; returns the folder, or nothing when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& title, const std::string& start)
    {
        (void)title; (void)start;
        return std::nullopt;
    }

    // Colour chooser over 0x00BBGGRR colours; nothing when cancelled.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial)
    {
        (void)initial;
        return std::nullopt;
    }

    // The program ends for a closing signal (true): from here on no window
    // asks anything. A message box then shows nothing and gives its safe
    // answer, its text going to standard error; a chooser is cancelled.
    virtual void SetEnding(bool ending) { (void)ending; }

    // A caller waits for the program's answer (another program's call): while
    // deferred, a box that only tells (OK alone) waits, its messageBox giving
    // IDOK at once, and shows once the deferral ends; a box that asks shows as
    // usual. Calls pair up (true, then false) and may nest.
    virtual void DeferNotes(bool defer) { (void)defer; }
};

// Defers the prompter's notes while it lives.
class NotesDeferred {
public:
    explicit NotesDeferred(Prompter& prompter) : m_prompter(prompter) { prompter.DeferNotes(true); }
    ~NotesDeferred() { m_prompter.DeferNotes(false); }
    NotesDeferred(const NotesDeferred&) = delete;
    NotesDeferred& operator=(const NotesDeferred&) = delete;

private:
    Prompter& m_prompter;
};

} // namespace talvoro
