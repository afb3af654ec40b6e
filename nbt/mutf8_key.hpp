#pragma once

#include "nbt/mutf8.hpp"

#include <string_view>

namespace nbt {

// A name from UTF-8 text, to be found among modified UTF-8 names: the
// text's own bytes where the two encodings agree (every name but those
// holding U+0000 or characters above U+FFFF), so a lookup neither copies
// nor allocates; a converted copy otherwise. It may point into the text,
// which must outlive it.
class Mutf8Key {
public:
    explicit Mutf8Key(std::string_view text) : bytes_(text) {
        if (needs_mutf8_conversion(text)) {
            converted_ = to_mutf8(text);
            bytes_ = converted_.bytes();
        }
    }
    Mutf8Key(const Mutf8Key&) = delete;
    Mutf8Key& operator=(const Mutf8Key&) = delete;

    std::string_view bytes() const { return bytes_; }
    bool operator==(const Mutf8String& name) const { return name.bytes() == bytes_; }

private:
    Mutf8String converted_;
    std::string_view bytes_;
};

}  // namespace nbt
