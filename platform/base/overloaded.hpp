#pragma once
// A visitor made of one lambda per case: std::visit(Overloaded{...}, v).

namespace platform {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace platform
