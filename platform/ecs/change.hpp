#pragma once
// Change detection. The store keeps a change tick that advances on every
// system run; each component value and resource records the tick at which it
// was added and the tick at which it was last written. A system sees a value
// as added or changed when that tick is newer than the system's previous run.
// Write access goes through Mut / ResMut, which mark the value changed only
// when it is actually written through them; reading through them does not.

#include <cstdint>
#include <utility>

namespace platform::ecs {

using Tick = std::uint64_t;

struct ComponentTicks {
    Tick added = 0;
    Tick changed = 0;
};

// Ticks as seen by one system run: what counts as new, and the tick a write gets.
struct RunTicks {
    Tick last_run = 0;
    Tick this_run = 0;
    bool is_new(Tick t) const { return t > last_run; }
};

// Read access that can also tell whether the value is new to this system.
template <class T>
class Ref {
public:
    Ref(const T* value, const Tick* added, const Tick* changed, RunTicks run)
        : value_(value), added_(added), changed_(changed), run_(run) {}

    const T& get() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }
    bool is_added() const { return run_.is_new(*added_); }
    bool is_changed() const { return run_.is_new(*changed_); }
    Tick last_changed() const { return *changed_; }

private:
    const T* value_;
    const Tick* added_;
    const Tick* changed_;
    RunTicks run_;
};

// Write access. operator-> and operator* on a non-const Mut mark the value
// changed at this run's tick; get() reads without marking.
template <class T>
class Mut {
public:
    Mut(T* value, const Tick* added, Tick* changed, RunTicks run)
        : value_(value), added_(added), changed_(changed), run_(run) {}

    const T& get() const { return *value_; }
    T& write() {
        *changed_ = run_.this_run;
        return *value_;
    }
    T& operator*() { return write(); }
    T* operator->() { return &write(); }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }

    // Writes and marks only when the new value differs from the stored one.
    // Returns whether it wrote.
    template <class U>
    bool set_if_neq(U&& value) {
        if (*value_ == value) return false;
        write() = std::forward<U>(value);
        return true;
    }
    void set_changed() { *changed_ = run_.this_run; }
    // Changes the value without marking it (for bookkeeping nobody watches).
    T& bypass_change_detection() { return *value_; }

    bool is_added() const { return run_.is_new(*added_); }
    bool is_changed() const { return run_.is_new(*changed_); }
    Tick last_changed() const { return *changed_; }

private:
    T* value_;
    const Tick* added_;
    Tick* changed_;
    RunTicks run_;
};

// Resource access as a system parameter; the same change rules as Ref / Mut.
template <class T>
class Res : public Ref<T> {
public:
    using Ref<T>::Ref;
};

template <class T>
class ResMut : public Mut<T> {
public:
    using Mut<T>::Mut;
};

}  // namespace platform::ecs
