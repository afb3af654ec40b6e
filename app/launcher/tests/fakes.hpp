#pragma once
// A window program for tests: records events and window operations, and
// what ending or restarting the process would have done.

#include "app/launcher/dispatcher.hpp"
#include "app/launcher/shell.hpp"
#include "app/launcher/startup.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace app_test {

using namespace std::chrono_literals;

class FakeWindow : public app_launcher::Window {
public:
    bool hide() override { return record("hide"); }
    bool show() override { return record("show"); }
    bool set_focus() override { return record("focus"); }
    std::optional<app_launcher::PhysicalSize> inner_size() override { return size; }
    std::optional<app_launcher::WorkArea> monitor_work_area() override { return area; }
    bool set_size(app_launcher::PhysicalSize s) override {
        size = s;
        return record(fmt::format("size {}x{}", s.width, s.height));
    }
    bool center() override { return record("center"); }

    std::vector<std::string> calls() {
        std::lock_guard lock(mutex);
        return log;
    }

    std::optional<app_launcher::PhysicalSize> size;
    std::optional<app_launcher::WorkArea> area;

private:
    bool record(std::string what) {
        std::lock_guard lock(mutex);
        log.push_back(std::move(what));
        return true;
    }
    std::mutex mutex;
    std::vector<std::string> log;
};

struct Event {
    std::string name;
    std::string payload;
    bool operator==(const Event&) const = default;
};

class FakeApp : public app_launcher::AppHandle {
public:
    void emit(std::string_view event, std::string payload) override {
        std::lock_guard lock(mutex_);
        events_.push_back({std::string(event), std::move(payload)});
        cv_.notify_all();
    }
    app_launcher::Window* window(std::string_view label) override {
        return label == "main" && has_window ? &main : nullptr;
    }
    void exit(int code) override {
        std::lock_guard lock(mutex_);
        exits_.push_back("exit " + std::to_string(code));
    }
    void restart() override {
        std::lock_guard lock(mutex_);
        exits_.push_back("restart");
    }

    std::vector<Event> events(std::string_view name = {}) {
        std::lock_guard lock(mutex_);
        std::vector<Event> out;
        for (auto& e : events_)
            if (name.empty() || e.name == name) out.push_back(e);
        return out;
    }
    // Waits until an event of this name has come.
    std::optional<Event> wait_for(std::string_view name, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        std::optional<Event> found;
        cv_.wait_for(lock, limit, [&] {
            for (auto& e : events_)
                if (e.name == name) found = e;
            return found.has_value();
        });
        return found;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    std::vector<std::string> exits() {
        std::lock_guard lock(mutex_);
        return exits_;
    }

    FakeWindow main;
    bool has_window = true;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Event> events_;
    std::vector<std::string> exits_;
};

// Calls the dispatcher and waits for the answer; nothing when none came.
inline std::optional<app_launcher::CommandReply> call(app_launcher::Dispatcher& d,
                                                      std::string_view command,
                                                      std::string_view args = "{}",
                                                      std::chrono::milliseconds limit = 20s) {
    auto promise = std::make_shared<std::promise<app_launcher::CommandReply>>();
    auto future = promise->get_future();
    d.invoke(command, args,
             [promise](app_launcher::CommandReply r) { promise->set_value(std::move(r)); });
    if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return future.get();
}

}  // namespace app_test
