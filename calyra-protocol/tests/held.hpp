#pragma once
// The record that a packet holds, for tests: a packet of another case
// fails the test with the case it holds.

#include <stdexcept>
#include <string>

namespace calyra_protocol::testing {

template <class T, class Packet>
const T& held(const Packet& packet) {
    const T* record = packet.template get_if<T>();
    if (record == nullptr)
        throw std::logic_error("the packet holds " + std::string(packet.case_name()));
    return *record;
}

}  // namespace calyra_protocol::testing
