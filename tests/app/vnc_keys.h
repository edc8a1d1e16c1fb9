#pragma once
// Keys typed into a child run of the real program shown on Qt's VNC platform ("-platform
// vnc:port=N"), as a person at the keyboard would: the protocol's handshake without security,
// key events, and a whole-screen update as a round trip, after which the child has taken every
// key sent before it. Every read waits for the child's answer or its end, never for a time.
#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vnckeys {

// X key symbols of the keys the tests type.
enum : quint32 {
    KeyTab = 0xff09,
    KeyReturn = 0xff0d,
    KeyDelete = 0xffff,
    KeyRight = 0xff53,
    KeyControl = 0xffe3,
};

// A port no one listens on now.
inline quint16 FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

class TVncKeyboard {
public:
    ~TVncKeyboard()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    // False while the child does not listen yet.
    bool Connect(quint16 port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
            return false;
        }
        QByteArray bytes;
        if (!Read(12, bytes) || !Send("RFB 003.008\n"))
            return false;
        if (!Read(1, bytes) || !Read(uchar(bytes[0]), bytes) || !Send(QByteArray(1, 1))) // no security
            return false;
        if (!Read(4, bytes) || qFromBigEndian<quint32>(bytes.constData()) != 0 || !Send(QByteArray(1, 1)))
            return false;
        if (!Read(24, bytes))
            return false;
        m_width = qFromBigEndian<quint16>(bytes.constData());
        m_height = qFromBigEndian<quint16>(bytes.constData() + 2);
        m_bytesPerPixel = uchar(bytes[4]) / 8;
        const quint32 nameLength = qFromBigEndian<quint32>(bytes.constData() + 20);
        return Read(nameLength, bytes);
    }

    // The keys pressed together in order and let go in reverse, as a chord.
    bool Press(std::initializer_list<quint32> keys)
    {
        for (const quint32 key : keys)
            if (!SendKey(key, true))
                return false;
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            if (!SendKey(*key, false))
                return false;
        return true;
    }

    // The child answers in order: once the whole screen came, it has read every key before.
    bool RoundTrip()
    {
        QByteArray request(10, 0);
        request[0] = 3; // update request, not incremental
        qToBigEndian<quint16>(m_width, request.data() + 6);
        qToBigEndian<quint16>(m_height, request.data() + 8);
        if (!Send(request))
            return false;
        QByteArray bytes;
        for (;;) {
            if (!Read(1, bytes))
                return false;
            switch (bytes[0]) {
            case 0: { // screen update: raw rectangles
                if (!Read(3, bytes))
                    return false;
                const int rectangles = qFromBigEndian<quint16>(bytes.constData() + 1);
                for (int i = 0; i < rectangles; ++i) {
                    if (!Read(12, bytes))
                        return false;
                    const qint64 size = qint64(qFromBigEndian<quint16>(bytes.constData() + 4))
                        * qFromBigEndian<quint16>(bytes.constData() + 6) * m_bytesPerPixel;
                    if (!Read(size, bytes))
                        return false;
                }
                return true;
            }
            case 2: // bell
                break;
            case 3: // cut text
                if (!Read(7, bytes) || !Read(qFromBigEndian<quint32>(bytes.constData() + 3), bytes))
                    return false;
                break;
            default:
                return false;
            }
        }
    }

private:
    bool SendKey(quint32 key, bool down)
    {
        QByteArray event(8, 0);
        event[0] = 4;
        event[1] = down ? 1 : 0;
        qToBigEndian<quint32>(key, event.data() + 4);
        return Send(event);
    }
    bool Send(const QByteArray& bytes)
    {
        return ::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    bool Read(qint64 size, QByteArray& bytes)
    {
        bytes.resize(size);
        for (qint64 done = 0; done < size;) {
            const ssize_t got = ::recv(m_socket, bytes.data() + done, size_t(size - done), 0);
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }

    int m_socket = -1;
    quint16 m_width = 0;
    quint16 m_height = 0;
    int m_bytesPerPixel = 4;
};

} // namespace vnckeys
