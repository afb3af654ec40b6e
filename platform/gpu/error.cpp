/*
 * Builds the GPU layer's error values and keeps the first recorded one as text until take()
 * empties the slot, both under one mutex.
 */
#include "platform/gpu/error.hpp"

namespace platform::gpu {

std::string Error::display() const {
    if (kind == ErrorKind::OutOfMemory) return "Out of Memory";
    return text;
}

Error out_of_memory(std::string what) {
    return Error{ErrorKind::OutOfMemory, std::move(what)};
}
Error validation_error(std::string text) {
    return Error{ErrorKind::Validation, std::move(text)};
}

void ErrorSlot::record(const Error& error) {
    std::lock_guard lock(mutex_);
    if (!text_) text_ = error.display();
}

std::optional<std::string> ErrorSlot::take() {
    std::lock_guard lock(mutex_);
    // Leaves the slot empty, so the next record() is kept.
    return std::exchange(text_, std::nullopt);
}

}  // namespace platform::gpu
