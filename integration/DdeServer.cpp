/*
 * Routes each call by name: the server finds the topic, the topic finds the item, and the item
 * answers. A changed value takes the opposite way, from item to topic to server, which reads it
 * back as text through the topic and hands it to the advise sink. Topics and items are held as
 * plain pointers and not deleted here, so they must live as long as the server may use them. The
 * server answers and announces nothing before Create or after Shutdown.
 */
#include "integration/DdeServer.h"

#include "platform/Text.h"

#include <algorithm>

namespace talvoro {

namespace {

constexpr const char* kServiceName = "VO-D Uravezave";
// The closing 0 ends the list; the loops over formats stop there.
constexpr unsigned kTextFormats[] = {CF_TEXT, 0};

// The one server of the process, set by the first Create.
const CDDEServer* g_pProcessServer = nullptr;

// A tab is added only when text already holds something, so an empty name at the front leaves no
// tab: "", "A" gives "A", while "A", "" gives "A" and a tab.
std::string JoinTabs(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names) {
        if (!text.empty())
            text += '\t';
        text += n;
    }
    return text;
}

} // namespace

// Formats count from 1 and the table from 0: 1 gives TEXT, 12 gives WAVE, and 0 or 13 falls
// through to the empty name.
std::string DdeFormatName(unsigned format)
{
    static const char* const kNames[] = {"TEXT", "BITMAP", "METAFILEPICT", "SYLK", "DIF", "TIFF",
                                         "OEMTEXT", "DIB", "PALETTE", "PENDATA", "RIFF", "WAVE"};
    if (format >= 1 && format <= std::size(kNames))
        return kNames[format - 1];
    return {};
}

// Items ----------------------------------------------------------------------

bool CDDEItem::Request(unsigned, std::string&)
{
    return false;
}

bool CDDEItem::Poke(unsigned, const std::string&)
{
    return false;
}

// A null list supports nothing, and since CanAdvise rests on this by default, such an item takes
// no advise loops.
bool CDDEItem::IsSupportedFormat(unsigned format) const
{
    const unsigned* list = GetFormatList();
    for (; list && *list; ++list)
        if (*list == format)
            return true;
    return false;
}

// An item not yet added to a topic has nobody to tell, so the call does nothing.
void CDDEItem::PostAdvise()
{
    if (m_pTopic)
        m_pTopic->PostAdvise(this);
}

bool CDDEStringItem::Request(unsigned, std::string& data)
{
    data = m_strData;
    return true;
}

bool CDDEStringItem::Poke(unsigned, const std::string& data)
{
    // The poked data is text up to its first zero byte.
    m_strData = data.substr(0, data.find('\0'));
    // Called after the store, so an override already finds the new text in m_strData through
    // GetData.
    OnPoke();
    return true;
}

const unsigned* CDDEStringItem::GetFormatList() const
{
    return kTextFormats;
}

void CDDEStringItem::SetData(const std::string& text)
{
    // The store comes first because PostAdvise reads the value back through Request; the other way
    // round would announce the old text.
    m_strData = text;
    PostAdvise();
}

const unsigned* CDDESystemItem::GetFormatList() const
{
    return kTextFormats;
}

bool CDDESystemItem_TopicList::Request(unsigned, std::string& data)
{
    const CDDETopic* topic = Topic();
    if (!topic || !topic->Server())
        return false;
    std::vector<std::string> names;
    for (const CDDETopic* t : topic->Server()->Topics())
        names.push_back(t->Name());
    data = JoinTabs(names);
    return true;
}

bool CDDESystemItem_ItemList::Request(unsigned, std::string& data)
{
    // Topic() is the topic the request came through (CDDETopic::Request).
    const CDDETopic* topic = Topic();
    if (!topic)
        return false;
    std::vector<std::string> names;
    for (const CDDEItem* item : topic->Items())
        names.push_back(item->Name());
    data = JoinTabs(names);
    return true;
}

// Formats are listed in the order first met, each once, so ten text items give a single "TEXT".
// Collecting stops at kMaxFormats.
bool CDDESystemItem_FormatList::Request(unsigned, std::string& data)
{
    const CDDETopic* topic = Topic();
    if (!topic)
        return false;
    std::vector<unsigned> formats;
    for (const CDDEItem* item : topic->Items())
        for (const unsigned* f = item->GetFormatList(); f && *f && static_cast<int>(formats.size()) < kMaxFormats; ++f)
            if (std::find(formats.begin(), formats.end(), *f) == formats.end())
                formats.push_back(*f);
    std::vector<std::string> names;
    for (unsigned f : formats)
        names.push_back(DdeFormatName(f));
    data = JoinTabs(names);
    return true;
}

// Topics ---------------------------------------------------------------------

CDDEItem* CDDETopic::FindItem(const std::string& name) const
{
    for (CDDEItem* item : m_items)
        if (EqualNoCase(item->Name(), name))
            return item;
    return nullptr;
}

bool CDDETopic::Request(unsigned format, const std::string& item, std::string& data)
{
    CDDEItem* found = FindItem(item);
    if (!found)
        return false;
    // The system items that list a topic answer for the topic asked through.
    CDDETopic* owner = found->m_pTopic;
    // AddTopic gives the same TopicItemList and Formats objects to each topic, and AddItem leaves
    // m_pTopic at the last one. Without this swap, a request through an earlier topic would list
    // the last topic's items.
    found->m_pTopic = this;
    const bool ok = found->Request(format, data);
    // Put back at once, so that a later PostAdvise of the item goes to the topic it was last added
    // to.
    found->m_pTopic = owner;
    return ok;
}

bool CDDETopic::Poke(unsigned format, const std::string& item, const std::string& data)
{
    CDDEItem* found = FindItem(item);
    return found && found->Poke(format, data);
}

bool CDDETopic::CanAdvise(unsigned format, const std::string& item) const
{
    const CDDEItem* found = FindItem(item);
    return found && found->CanAdvise(format);
}

// Adding an item twice doesn't list it twice, but m_pTopic moves to this topic each time, even if
// another topic lists the item too.
bool CDDETopic::AddItem(CDDEItem* item)
{
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        m_items.push_back(item);
    item->m_pTopic = this;
    return true;
}

void CDDETopic::PostAdvise(CDDEItem* item)
{
    if (m_pServer)
        m_pServer->PostAdvise(this, item);
}

bool CDDEServerSystemTopic::Request(unsigned format, const std::string& item, std::string& data)
{
    if (Server())
        Server()->LogStatus("System topic request: " + item);
    return CDDETopic::Request(format, item, data);
}

// Server ---------------------------------------------------------------------

CDDEServer::CDDEServer()
{
    m_SystemItemTopics.SetName("Topics");
    m_SystemItemSysItems.SetName("SysItems");
    m_SystemItemItems.SetName("TopicItemList");
    m_SystemItemFormats.SetName("Formats");
}

CDDEServer::~CDDEServer()
{
    Shutdown();
}

bool CDDEServer::Create()
{
    if (g_pProcessServer)
        return false;
    g_pProcessServer = this;
    m_strServiceName = kServiceName;
    m_SystemTopic.SetName("System");
    AddTopic(&m_SystemTopic);
    // AddTopic has already added TopicItemList and Formats, so the last two calls below list
    // nothing new; the order is TopicItemList, Formats, Topics, SysItems.
    m_SystemTopic.AddItem(&m_SystemItemTopics);
    m_SystemTopic.AddItem(&m_SystemItemSysItems);
    m_SystemTopic.AddItem(&m_SystemItemItems);
    m_SystemTopic.AddItem(&m_SystemItemFormats);
    // Set before OnCreate, so requests and advises made from an override already go through.
    m_bCreated = true;
    return OnCreate();
}

// The topics stay listed and g_pProcessServer stays set, which is why a later Create still fails.
void CDDEServer::Shutdown()
{
    m_bCreated = false;
}

// Topics are compared by pointer, not by name: two topics of one name can both be listed, and
// FindTopic then returns the one added first.
bool CDDEServer::AddTopic(CDDETopic* topic)
{
    if (std::find(m_topics.begin(), m_topics.end(), topic) != m_topics.end())
        return true;
    m_topics.push_back(topic);
    topic->m_pServer = this;
    topic->AddItem(&m_SystemItemItems);
    topic->AddItem(&m_SystemItemFormats);
    return true;
}

CDDETopic* CDDEServer::FindTopic(const std::string& name) const
{
    for (CDDETopic* t : m_topics)
        if (EqualNoCase(t->Name(), name))
            return t;
    return nullptr;
}

bool CDDEServer::Request(unsigned format, const std::string& topic, const std::string& item, std::string& data)
{
    // Before Create or after Shutdown the topic counts as not found, so the request takes the same
    // failure path as an unknown name.
    CDDETopic* t = m_bCreated ? FindTopic(topic) : nullptr;
    LogStatus("Request " + topic + "|" + item);
    const bool ok = t && t->Request(format, item, data);
    if (!ok)
        LogStatus("Request " + topic + "|" + item + " failed");
    return ok;
}

bool CDDEServer::Poke(unsigned format, const std::string& topic, const std::string& item, const std::string& data)
{
    CDDETopic* t = m_bCreated ? FindTopic(topic) : nullptr;
    if (!t || !t->Poke(format, item, data)) {
        LogStatus("Poke " + topic + "|" + item + " failed");
        return false;
    }
    return true;
}

// CDDETopic::Exec refuses by default, so a command succeeds only for a topic that overrides it.
bool CDDEServer::Exec(const std::string& topic, const std::string& command)
{
    CDDETopic* t = m_bCreated ? FindTopic(topic) : nullptr;
    if (!t || !t->Exec(command)) {
        LogStatus("Exec failed");
        return false;
    }
    return true;
}

bool CDDEServer::CanAdvise(unsigned format, const std::string& topic, const std::string& item)
{
    CDDETopic* t = m_bCreated ? FindTopic(topic) : nullptr;
    if (!t || !t->CanAdvise(format, item)) {
        LogStatus("Can't advise on " + topic + "|" + item);
        return false;
    }
    return true;
}

void CDDEServer::PostAdvise(CDDETopic* topic, CDDEItem* item)
{
    if (!m_bCreated || !m_adviseSink)
        return;
    // The value is asked for again through the topic, so the sink gets what a client's text
    // request would get; if the item can't answer, nothing is announced.
    std::string value;
    if (topic->Request(CF_TEXT, item->Name(), value))
        m_adviseSink(topic->Name(), item->Name(), value);
}

} // namespace talvoro
