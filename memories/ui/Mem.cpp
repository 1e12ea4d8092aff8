#include "memories/ui/Mem.h"

#include "platform/qt/TextCodec.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

CMem* pMem = nullptr;

CMem::CMem()
    : CTabPageSSL(IDD),
      m_btnPcMem(new QPushButton(QStringLiteral("PC Memories"), this)),
      m_btnRadioMem(new QPushButton(QStringLiteral("Radio Memories"), this)),
      m_comboGroup(new QComboBox(this))
{
    m_btnPcMem->setCheckable(true);
    m_btnRadioMem->setCheckable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_comboGroup);
    layout->addWidget(m_btnPcMem);
    layout->addWidget(m_btnRadioMem);
    layout->addStretch();
}

void CMem::FillGroupList(int select)
{
    m_comboGroup->clear();
    m_comboGroup->addItem(QStringLiteral("_base"));
    if (select)
        m_comboGroup->setCurrentIndex(0);
}

std::string CMem::GetSelectedGroup() const
{
    return EncodeText(m_comboGroup->currentText());
}

std::string CMem::GetGroupFileName() const
{
    const std::string group = GetSelectedGroup();
    if (group.empty() || group == "_base")
        return "MemPC.Dat";
    return group + ".MEM";
}

} // namespace talvoro
