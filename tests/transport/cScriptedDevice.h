// A logger for the transport tests: keeps what the computer sent (and at
// which rate), answers a request it knows with its reply, echoes when asked,
// and can send bytes of its own, at once or from a time on a clock.
#pragma once

#include "transport/cDeviceSide.h"
#include "transport/cTicks.h"

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

class cScriptedDevice final : public cDeviceSide {
public:
    cScriptedDevice() = default;
    // Scheduled bytes (SendAt) become available when this clock reaches them.
    explicit cScriptedDevice(const cTicks& ticks) : ticks_(&ticks) {}

    // When what came in so far ends with request, the reply is sent.
    void Answer(const QByteArray& request, const QByteArray& reply) {
        answers_.emplace_back(request, reply);
    }
    void Send(const QByteArray& bytes) { pending_.append(bytes); }
    void SendAt(std::uint64_t ms, const QByteArray& bytes) { scheduled_.emplace_back(ms, bytes); }

    void Receive(const std::uint8_t* data, std::size_t count, int baud) override {
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count));
        received.append(bytes);
        bauds.push_back(baud);
        if (echo)
            pending_.append(bytes);
        for (const auto& [request, reply] : answers_)
            if (received.endsWith(request))
                pending_.append(reply);
    }
    std::size_t Take(std::uint8_t* out, std::size_t max) override {
        Release();
        const std::size_t n = std::min(max, std::size_t(pending_.size()));
        std::copy_n(pending_.constData(), n, reinterpret_cast<char*>(out));
        pending_.remove(0, qsizetype(n));
        return n;
    }
    std::size_t Pending() const override { return std::size_t(pending_.size()); }
    void Discard() override {
        pending_.clear();
        ++discards;
    }

    bool echo = false;
    QByteArray received;
    std::vector<int> bauds;
    int discards = 0;

private:
    void Release() {
        if (!ticks_)
            return;
        const std::uint64_t now = ticks_->NowMs();
        for (auto it = scheduled_.begin(); it != scheduled_.end();) {
            if (it->first > now) {
                ++it;
                continue;
            }
            pending_.append(it->second);
            it = scheduled_.erase(it);
        }
    }

    const cTicks* ticks_ = nullptr;
    QByteArray pending_;
    std::vector<std::pair<QByteArray, QByteArray>> answers_;
    std::vector<std::pair<std::uint64_t, QByteArray>> scheduled_;
};
