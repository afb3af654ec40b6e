#include "client/resources/client_error.hpp"

#include "platform/base/overloaded.hpp"
#include "platform/base/text.hpp"

namespace client::resources {

namespace {

using platform::Overloaded;

}  // namespace

std::string ClientError::display() const {
    return std::visit(
        Overloaded{
            [](const Io& e) {
                return fmt::format("Dosya işlemi başarısız: {}", display_path(e.path));
            },
            [](const Parse& e) { return fmt::format("{} okunamadı: {}", e.what, e.detail); },
            [](const Invalid& e) { return e.text; },
            [](const Net& e) { return fmt::format("Sunucu bağlantısı: {}", e.error.display()); },
            [](const Graphics& e) { return fmt::format("Ekran kartı / pencere: {}", e.text); },
        },
        value);
}

std::string ClientError::debug() const {
    return std::visit(Overloaded{
                          [](const Io& e) {
                              return fmt::format("Io {{ path: {:?}, source: {:?} }}",
                                                 display_path(e.path), e.source.message());
                          },
                          [](const Parse& e) {
                              return fmt::format("Parse {{ what: {:?}, detail: {:?} }}", e.what,
                                                 e.detail);
                          },
                          [](const Invalid& e) { return fmt::format("Invalid({:?})", e.text); },
                          [](const Net& e) { return fmt::format("Net({:?})", e.error.display()); },
                          [](const Graphics& e) { return fmt::format("Graphics({:?})", e.text); },
                      },
                      value);
}

std::optional<std::error_code> ClientError::cause() const {
    if (const auto* io = as<Io>()) return io->source;
    return std::nullopt;
}

ClientError client_error_io(std::filesystem::path path, std::error_code source) {
    return ClientError{ClientError::Io{std::move(path), source}};
}

ClientError error_with_subject(std::string what, std::string_view detail) {
    return ClientError{ClientError::Parse{std::move(what), std::string(detail)}};
}

ClientError client_error_json(std::string what, const platform::json::Error& error) {
    return error_with_subject(std::move(what), error.display());
}

ClientError client_error_invalid(std::string text) {
    return ClientError{ClientError::Invalid{std::move(text)}};
}

ClientError client_error_net(client_net::NetStartError error) {
    return ClientError{ClientError::Net{std::move(error)}};
}

ClientError client_error_message(std::string text) {
    return ClientError{ClientError::Graphics{std::move(text)}};
}

std::string display_path(const std::filesystem::path& path) {
    return platform::text::utf8_lossy(path.native());
}

std::string display_name(const std::filesystem::path& path) {
    const auto name = path.filename();
    if (name.empty() || name == "." || name == "..") return display_path(path);
    return display_path(name);
}

}  // namespace client::resources
