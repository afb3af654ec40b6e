#pragma once
// Assignment as a replacement of the whole value, for the records whose
// member-wise assignment would expand every nested variant's assignment
// once more beside their copies and moves: a copy is made and moved in; a
// move takes the other first (it may live inside this value), destroys
// this value and moves the taken one in.

#include <memory>
#include <utility>

namespace client_net {

template <class T>
T& replace_by_move(T& self, T& other) noexcept {
    if (&self != &other) {
        T taken(std::move(other));
        std::destroy_at(&self);
        std::construct_at(&self, std::move(taken));
    }
    return self;
}

template <class T>
T& replace_by_copy(T& self, const T& other) {
    if (&self != &other) {
        T copy(other);
        replace_by_move(self, copy);
    }
    return self;
}

}  // namespace client_net
