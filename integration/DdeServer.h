#pragma once
// A small DDE-style server: a service with topics, each topic with named text
// items, the standard "System" topic ("Topics", "SysItems", "TopicItemList",
// "Formats"), and requests, pokes, executes and advise loops passed to the
// topics and items. A bus object carries it to other programs; every change
// of an item's value is announced through the advise sink.

#include <functional>
#include <string>
#include <vector>

namespace talvoro {

class CDDEServer;
class CDDETopic;

constexpr unsigned CF_TEXT = 1;
constexpr int kMaxFormats = 100;

// The name of a clipboard format: the standard ones 1 to 12, otherwise empty.
std::string DdeFormatName(unsigned format);

class CDDEItem {
public:
    virtual ~CDDEItem() = default;
    void SetName(const std::string& name) { m_strName = name; }
    const std::string& Name() const { return m_strName; }
    CDDETopic* Topic() const { return m_pTopic; }

    virtual bool Request(unsigned format, std::string& data);
    virtual bool Poke(unsigned format, const std::string& data);
    virtual bool IsSupportedFormat(unsigned format) const;
    // The formats, ending with 0; null when none.
    virtual const unsigned* GetFormatList() const { return nullptr; }
    virtual bool CanAdvise(unsigned format) const { return IsSupportedFormat(format); }
    // Announces the item's value to the advise loops.
    void PostAdvise();

private:
    friend class CDDETopic;
    std::string m_strName;
    CDDETopic* m_pTopic = nullptr;
};

// A text item: requested in any format, poked with text, advised on each set.
class CDDEStringItem : public CDDEItem {
public:
    bool Request(unsigned format, std::string& data) override;
    bool Poke(unsigned format, const std::string& data) override;
    const unsigned* GetFormatList() const override;
    virtual void OnPoke() {}
    virtual void SetData(const std::string& text);
    virtual const std::string& GetData() const { return m_strData; }

private:
    std::string m_strData;
};

class CDDESystemItem : public CDDEItem {
public:
    const unsigned* GetFormatList() const override;
};

// "Topics": the server's topic names, tab-separated, in the order added.
class CDDESystemItem_TopicList : public CDDESystemItem {
public:
    bool Request(unsigned format, std::string& data) override;
};

// "SysItems" and "TopicItemList": the item names of the topic asked through.
class CDDESystemItem_ItemList : public CDDESystemItem {
public:
    bool Request(unsigned format, std::string& data) override;
};

// "Formats": the distinct format names of the topic's items.
class CDDESystemItem_FormatList : public CDDESystemItem {
public:
    bool Request(unsigned format, std::string& data) override;
};

class CDDETopic {
public:
    virtual ~CDDETopic() = default;
    void SetName(const std::string& name) { m_strName = name; }
    const std::string& Name() const { return m_strName; }
    CDDEServer* Server() const { return m_pServer; }
    const std::vector<CDDEItem*>& Items() const { return m_items; }

    virtual bool Request(unsigned format, const std::string& item, std::string& data);
    virtual bool Poke(unsigned format, const std::string& item, const std::string& data);
    virtual bool Exec(const std::string& command) { (void)command; return false; }
    // The first item of that name, without regard to case; null when none.
    virtual CDDEItem* FindItem(const std::string& name) const;
    virtual bool CanAdvise(unsigned format, const std::string& item) const;
    bool AddItem(CDDEItem* item);
    void PostAdvise(CDDEItem* item);

private:
    friend class CDDEServer;
    std::string m_strName;
    CDDEServer* m_pServer = nullptr;
    std::vector<CDDEItem*> m_items;
};

class CDDEServerSystemTopic : public CDDETopic {
public:
    bool Request(unsigned format, const std::string& item, std::string& data) override;
};

class CDDEServer {
public:
    // topic, item, value of each advise.
    using AdviseSink = std::function<void(const std::string&, const std::string&, const std::string&)>;

    CDDEServer();
    virtual ~CDDEServer();
    CDDEServer(const CDDEServer&) = delete;
    CDDEServer& operator=(const CDDEServer&) = delete;

    // Starts the service "VO-D Uravezave"; at most one server per process,
    // once: every later Create returns false, also after a shutdown.
    bool Create();
    void Shutdown();
    bool IsCreated() const { return m_bCreated; }
    const std::string& ServiceName() const { return m_strServiceName; }
    const std::vector<CDDETopic*>& Topics() const { return m_topics; }
    void SetAdviseSink(AdviseSink sink) { m_adviseSink = std::move(sink); }

    virtual bool OnCreate() { return true; }
    virtual bool Request(unsigned format, const std::string& topic, const std::string& item, std::string& data);
    virtual bool Poke(unsigned format, const std::string& topic, const std::string& item, const std::string& data);
    virtual bool Exec(const std::string& topic, const std::string& command);
    virtual void LogStatus(const std::string& text) { (void)text; }
    virtual bool AddTopic(CDDETopic* topic);
    virtual bool CanAdvise(unsigned format, const std::string& topic, const std::string& item);
    CDDETopic* FindTopic(const std::string& name) const;
    void PostAdvise(CDDETopic* topic, CDDEItem* item);

private:
    std::vector<CDDETopic*> m_topics;
    bool m_bCreated = false;
    std::string m_strServiceName;
    AdviseSink m_adviseSink;
    CDDEServerSystemTopic m_SystemTopic;
    CDDESystemItem_TopicList m_SystemItemTopics;
    CDDESystemItem_ItemList m_SystemItemSysItems;
    CDDESystemItem_ItemList m_SystemItemItems;
    CDDESystemItem_FormatList m_SystemItemFormats;
};

} // namespace talvoro
