#include "platform/qt/QtPrompter.h"

#include "platform/qt/EndingItsRun.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <utility>
#include <vector>

namespace talvoro {

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<ButtonSpec> ButtonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

// The answer that acts on nothing: OK alone, No where there is no Cancel,
// Abort in a box without either, else Cancel.
int SafeAnswer(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A message nobody reads in a window (the program is ending) goes to
// standard error, one line: "caption: text".
void TellStandardError(const std::string& caption, const std::string& text)
{
    QString line = DecodeText(caption) + QStringLiteral(": ") + DecodeText(text).simplified();
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// A message box whose answer is its own end, not a request to close it.
class PromptBox : public QMessageBox {
public:
    template <class... Args>
    explicit PromptBox(Args&&... args) : QMessageBox(std::forward<Args>(args)...)
    {
        setProperty(kEndingItsRunProperty, false);
        // A button (Esc presses the escape button) ends the box without done().
        connect(this, &QMessageBox::buttonClicked, this, [this] { setProperty(kEndingItsRunProperty, true); });
    }
    void done(int result) override
    {
        EndItsRun(*this, [&] { QMessageBox::done(result); });
    }
};

} // namespace

QtPrompter::QtPrompter(std::string title) : m_title(std::move(title)) {}

QWidget* QtPrompter::Owner()
{
    // The active window, unless a modal window blocks it: a window the modal
    // one owns (a separate window of the main window) still acts.
    QWidget* active = QApplication::activeWindow();
    QWidget* modal = QApplication::activeModalWidget();
    if (!active || !modal || active == modal)
        return active ? active : modal;
    const QWindow* activeHandle = active->windowHandle();
    const QWindow* modalHandle = modal->windowHandle();
    if (activeHandle && modalHandle && modalHandle->isAncestorOf(activeHandle, QWindow::IncludeTransients))
        return active;
    return modal;
}

int QtPrompter::messageBox(const std::string& text, unsigned flags, unsigned helpId)
{
    return messageBoxWithCaption(text, m_title, flags, helpId);
}

int QtPrompter::messageBoxWithCaption(const std::string& text, const std::string& caption, unsigned flags, unsigned)
{
    // Esc and the close box give the safe answer; so does a program that ends.
    const int safe = SafeAnswer(flags);
    if (m_bEnding) {
        TellStandardError(caption, text);
        return safe;
    }
    if (m_nNotesDeferred > 0 && (flags & MB_TYPEMASK) == MB_OK) {
        m_notes.push_back({text, caption, flags});
        return IDOK;
    }
    QWidget* owner = Owner();
    PromptBox box(IconOf(flags), DecodeText(caption), DecodeText(text), QMessageBox::NoButton, owner);
    // A box draws in its owner's font (a window's font does not pass to the
    // windows it owns).
    if (owner)
        box.setFont(owner->font());
    const auto buttons = ButtonsOf(flags);
    for (const auto& b : buttons)
        box.addButton(b.button);
    const unsigned def = (flags & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    for (const auto& b : buttons)
        if (b.id == safe)
            box.setEscapeButton(b.button);
    box.exec();
    // Shown when the ending began, the box was closed by it, unread.
    if (m_bEnding)
        TellStandardError(caption, text);
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : buttons)
        if (b.button == clicked)
            return b.id;
    return safe;
}

void QtPrompter::DeferNotes(bool defer)
{
    m_nNotesDeferred += defer ? 1 : -1;
    // Shown from the event loop: the caller that deferred them is answered first.
    if (m_nNotesDeferred == 0 && !m_notes.empty())
        QTimer::singleShot(0, &m_showNotes, [this] { ShowDeferredNotes(); });
}

void QtPrompter::ShowDeferredNotes()
{
    while (m_nNotesDeferred == 0 && !m_notes.empty()) {
        const Note note = m_notes.front();
        m_notes.pop_front();
        messageBoxWithCaption(note.text, note.caption, note.flags, 0);
    }
}

std::string QtPrompter::QtFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        if (!out.empty())
            out += ";;";
        out += parts[i] + " (" + patterns + ")";
    }
    return out;
}

std::optional<std::string> QtPrompter::chooseFile(bool save, const std::string& title, const std::string& folder,
                                                  const std::string& fileName, const std::string& filter)
{
    if (m_bEnding)
        return std::nullopt;
    QString start = DecodeText(folder);
    if (!fileName.empty())
        start = start.isEmpty() ? DecodeText(fileName) : start + "/" + DecodeText(fileName);
    const QString qtFilter = DecodeText(QtFilter(filter));
    const QString path = save ? QFileDialog::getSaveFileName(Owner(), DecodeText(title), start, qtFilter)
                              : QFileDialog::getOpenFileName(Owner(), DecodeText(title), start, qtFilter);
    if (path.isEmpty())
        return std::nullopt;
    return EncodeText(path);
}

std::optional<std::string> QtPrompter::chooseFolder(const std::string& title, const std::string& start)
{
    if (m_bEnding)
        return std::nullopt;
    const QString path = QFileDialog::getExistingDirectory(Owner(), DecodeText(title), DecodeText(start));
    if (path.isEmpty())
        return std::nullopt;
    return EncodeText(path);
}

std::optional<std::uint32_t> QtPrompter::chooseColour(std::uint32_t initial)
{
    if (m_bEnding)
        return std::nullopt;
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(start, Owner());
    if (!c.isValid())
        return std::nullopt;
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

} // namespace talvoro
