// Clients that open connections and hold them (half a request sent, the rest never) do not keep
// the server from answering everyone else.
#include "tests/server/LoopbackServer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connection to 127.0.0.1 that has sent the request line and one header of a GET, and nothing
// after; closed when destroyed.
class HalfRequest final
{
public:
    explicit HalfRequest(int port) : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (m_socket < 0)
            return;
        const timeval bound {5, 0}; // also bounds connect()
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::string start = "GET /acesso/menus HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        m_sent = ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
            && ::send(m_socket, start.data(), start.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(start.size());
    }
    ~HalfRequest()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    HalfRequest(const HalfRequest &) = delete;
    HalfRequest &operator=(const HalfRequest &) = delete;

    bool sent() const { return m_sent; }

private:
    int m_socket;
    bool m_sent = false;
};

} // namespace

class tst_HeldConnections : public QObject
{
    Q_OBJECT

private slots:
    void getAnswersWhileHalfRequestsAreHeld();
};

// 200 held half-requests, more than the threads the server keeps: a GET still gets its answer while
// they are held. Each is held by the server until its read time-out (3 s); stalled behind them, the
// GET would wait for several rounds of time-outs, seconds. 2 s leaves a loaded machine room (the
// answer takes milliseconds) and still fails a stalled server.
void tst_HeldConnections::getAnswersWhileHalfRequestsAreHeld()
{
    LoopbackServer server(false);
    std::vector<std::unique_ptr<HalfRequest>> held;
    for (int i = 0; i < 200; ++i) {
        held.push_back(std::make_unique<HalfRequest>(server.port()));
        QVERIFY2(held.back()->sent(), qPrintable(QString("half-request %1 could not be sent").arg(i)));
    }

    QElapsedTimer waited;
    waited.start();
    const auto result = server.client()->Get("/acesso/menus");
    const qint64 milliseconds = waited.elapsed();
    QVERIFY2(result, httplib::to_string(result.error()).c_str());
    QCOMPARE(result->status, 200);
    QVERIFY2(milliseconds < 2000, qPrintable(QString("the GET waited %1 ms").arg(milliseconds)));
}

QTEST_GUILESS_MAIN(tst_HeldConnections)
#include "tst_HeldConnections.moc"
