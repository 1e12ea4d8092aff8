/*
 * Filters the PCM choices by what the input device accepts and lets the user pick one in a modal
 * list. Offered() makes the list and Choose() shows it; the rows are added in the order of that
 * vector, so a row number is an index into it.
 */
#include "platform/qt/QtFormatChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace talvoro {

QtFormatChooser::QtFormatChooser(QWidget* owner, AudioSystem* system, int inputDevice)
    : m_owner(owner), m_system(system), m_inputDevice(inputDevice)
{
}

std::vector<WaveFormat> QtFormatChooser::Offered() const
{
    std::vector<WaveFormat> offered;
    for (const WaveFormat& f : PcmFormatChoices())
        if (!m_system || m_system->IsFormatSupported(true, m_inputDevice, f))
            offered.push_back(f);
    return offered;
}

int QtFormatChooser::Choose(const std::string& title, WaveFormat& format)
{
    const std::vector<WaveFormat> offered = Offered();
    // 1 means there is nothing to offer; like the -1 of a cancelled dialog, it leaves format
    // untouched.
    if (offered.empty())
        return 1;
    QDialog dialog(m_owner);
    dialog.setObjectName("FormatChooser");
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* list = new QListWidget(&dialog);
    for (const WaveFormat& f : offered) {
        list->addItem(QString::fromStdString(FormatTagName(f) + ", " + FormatDetails(f)));
        if (f == format)
            list->setCurrentRow(list->count() - 1);
    }
    // With no row matching the current format, the first is selected, so that currentRow() is a
    // valid index at OK.
    if (list->currentRow() < 0)
        list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    format = offered[static_cast<std::size_t>(list->currentRow())];
    return 0;
}

} // namespace talvoro
