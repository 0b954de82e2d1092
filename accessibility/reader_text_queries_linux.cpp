#include "reader_text_queries.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>

namespace vardelle {

namespace {

// How Qt's bridge (checked against Qt 6.4.2) meets the accessibility bus: a
// connection of this name, and one object serving every accessible below
// this path, each named by its QAccessible id.
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString TextInterface = QStringLiteral("org.a11y.atspi.Text");

// The characters of the text control at `path`; none for any other object.
int CharacterCount(const QString &path)
{
    bool isNumber = false;
    const uint id = path.section(u'/', -1).toUInt(&isNumber);
    QAccessibleInterface *accessible = isNumber ? QAccessible::accessibleInterface(id) : nullptr;
    QAccessibleTextInterface *text = accessible != nullptr ? accessible->textInterface() : nullptr;
    return text != nullptr ? text->characterCount() : -1;
}

// Stands where the bridge's object stood and hands it every message, a text
// query's arguments clamped first.
class ClampingBridge final : public QDBusVirtualObject {
public:
    explicit ClampingBridge(QDBusVirtualObject &bridge) : QDBusVirtualObject(&bridge), m_bridge(&bridge) { }

    QString introspect(const QString &path) const override { return m_bridge->introspect(path); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const int length = message.interface() == TextInterface ? CharacterCount(message.path()) : -1;
        if (length < 0)
            return m_bridge->handleMessage(message, connection);
        // A copy shares the message it was made from, so that the bridge's
        // reply still answers the reader's call.
        QDBusMessage clamped = message;
        clamped.setArguments(ClampedTextQuery(message.member(), message.arguments(), length));
        return m_bridge->handleMessage(clamped, connection);
    }

private:
    QDBusVirtualObject *m_bridge;
};

void StandInForTheBridge()
{
    QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    auto *bridge = dynamic_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(AccessiblePath));
    if (bridge == nullptr || dynamic_cast<ClampingBridge *>(bridge) != nullptr)
        return;
    bus.unregisterObject(AccessiblePath, QDBusConnection::UnregisterNode);
    bus.registerVirtualObject(AccessiblePath, new ClampingBridge(*bridge), QDBusConnection::SubPath);
}

// The bridge puts its object on the bus once a reader switches Qt's
// accessibility on, right after telling the observers: the stand-in follows
// as soon as the events allow.
class BridgeWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QTimer::singleShot(0, &StandInForTheBridge);
    }
};

} // namespace

void ClampReaderTextQueries()
{
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    if (QAccessible::isActive())
        QTimer::singleShot(0, &StandInForTheBridge);
}

} // namespace vardelle
