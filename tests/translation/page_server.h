#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace vardelle::test {

// Serves the test pages (pages/<name>.html at "/<name>", the translation page
// at "/") over HTTP on 127.0.0.1 at a free port, for as long as it lives; or
// over HTTPS with a certificate that nobody trusts. The query "hold=<ms>"
// holds the answer back that long, for a page that is slow to load;
// "attachment=1" serves the page as a file to download.
class PageServer final : public QObject {
    Q_OBJECT

public:
    enum class Scheme { Http, HttpsUntrusted };

    explicit PageServer(Scheme scheme = Scheme::Http);

    bool isListening() const { return m_server->isListening(); }
    // The address of `pathAndQuery` ("/plain", "/?delay=3000") on this server.
    QString address(const QString &pathAndQuery) const;
    // How many requests have asked for `path` (without its query).
    int requests(const QString &path) const { return m_requests.value(path); }

private:
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &target);

    std::unique_ptr<QTcpServer> m_server;
    Scheme m_scheme;
    QHash<QString, int> m_requests;
};

} // namespace vardelle::test
