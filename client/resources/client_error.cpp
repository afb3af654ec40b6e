/*
 * Builds the resource code's errors and turns them into text, most of it Turkish and meant for the
 * player. A ClientError holds one of several alternatives; display() and debug() visit it and
 * leave the wording to helpers that switch on the error's kind. A parse error can also wrap a
 * typed error, which words itself through its own display(), and several of those are defined here
 * too. The errors carry only kinds, strings and numbers, so the meaning of each field is settled
 * by the kind and by the message that prints it.
 */
#include "client/resources/client_error.hpp"

#include "client/resources/archive.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/pack_meta.hpp"
#include "client/resources/png.hpp"

#include "platform/base/overloaded.hpp"
#include "platform/base/text.hpp"

#include <utility>

namespace client::resources {

namespace {

using platform::Overloaded;

// Each kind uses its own subset of subject, detail, first and second, and the rest are not shown.
// Whoever raises an error must fill the fields its message prints, in the roles they have here.
std::string invalid_text(const ClientError::Invalid& e) {
    using K = ClientError::Invalid::Kind;
    switch (e.kind) {
        case K::UnevenGlyphRows:
            return fmt::format("{}: {} sayfasının karakter satırları eşit uzunlukta değil.",
                               e.subject, e.detail);
        case K::AscentAboveHeight:
            // Here first is the ascent; the message names the height without giving its value.
            return fmt::format("{}: {} sayfasında ascent ({}) height'tan büyük.", e.subject,
                               e.detail, e.first);
        case K::GlyphImageTooSmall:
            return fmt::format("{}: resim karakter sayfası için çok küçük.", e.subject);
        case K::NoGlyphPages:
            return fmt::format("Oyunun yazı tipi okunamadı: {} hiçbir karakter sayfası vermedi.",
                               e.subject);
        case K::MissingGameFile:
            return fmt::format("Oyunun dosyalarında {} yok.", e.subject);
        case K::AtlasOverflow:
            return fmt::format("{} atlasa sığmıyor ({} × {}).", e.subject, e.first, e.second);
        case K::GuiTextureTooLarge:
            // The texture is square, so first is printed for both sides and second is the graphics
            // card's limit: 8192 and 4096 read as 8192 × 8192 against 4096.
            return fmt::format("arayüz dokusu ({} × {}) ekran kartının sınırından ({}) büyük",
                               e.first, e.first, e.second);
        case K::NoPipelineDefinition:
            return fmt::format("Boru hattı tanımı yok: {}", e.subject);
        case K::NoPipeline:
            return fmt::format("Boru hattı tablosunda yok: {}", e.subject);
        case K::NoVertexFormat:
            return fmt::format("Köşe biçimi yok: {}", e.subject);
        case K::NoDynamicTransforms:
            return "DynamicTransforms tamponu yok";
        case K::WeaponWorkerFailed:
            return "Silah verisi yüklenirken bir iş parçacığı beklenmedik biçimde durdu.";
        case K::MeshWorkerStart:
            return fmt::format("Ağ örme iş parçacığı başlatılamadı: {}", e.detail);
        case K::MeshWorkersStopped:
            return fmt::format("Ağ örme iş parçacıklarının hepsi durdu, dünya çizilemiyor: {}",
                               e.detail);
        case K::NoAssetIndex:
            return fmt::format("Varlık deposunda dizin yok: {}", e.subject);
        case K::TooManyPacks:
            return "Çok fazla doku paketi";
        case K::AssetStoreClosed:
            return fmt::format("{}: varlık deposu açık değil", e.subject);
        case K::LayerArchiveClosed:
            return fmt::format("{}: katmanın arşivi açık değil", e.subject);
        case K::NoShaderFile:
            return fmt::format("Shader dosyası yok: {}", e.subject);
        case K::BrokenShaderImport:
            return fmt::format("Shader eklemesi bozuk ({}): {}", e.subject, e.detail);
        case K::ShaderImportsTooDeep:
            return fmt::format("Shader eklemeleri çok derin: {}", e.subject);
        case K::ShaderTooLarge:
            // The byte limit comes before the name in this sentence, so first is passed ahead of
            // subject.
            return fmt::format("Shader kaynağı {} baytı aşıyor: {}", e.first, e.subject);
        case K::ShaderRewrite:
            return fmt::format("{}: {}", e.subject, e.detail);
    }
    // The switch has no default label, which lets compilers that warn about unhandled enumerators
    // point at a kind without a message. Such a kind would end here with an empty text.
    return {};
}

// These are sentence fragments without a capital or full stop, because ClientError::display() puts
// them after the name of what could not be read and a colon. A pixel count mismatch in a.png reads
// "a.png okunamadı: piksel sayısı boyutla uyuşmuyor".
std::string fault_text(const ClientError::Parse::Fault& e) {
    using K = ClientError::Parse::Fault::Kind;
    switch (e.kind) {
        case K::UnsupportedEntry:
            return "desteklenmeyen sıkıştırma ya da şifreli dosya";
        case K::EntryTooLarge:
            return "dosya çok büyük";
        case K::PackBudgetExceeded:
            return "paketin toplam boyut sınırı aşıldı";
        case K::TooManyElements:
            // first is the number of elements found and second the most allowed.
            return fmt::format("modelde {} öğe var, en çok {} olabilir", e.first, e.second);
        case K::BadEntryHeader:
            return "dosya başlığı bozuk";
        case K::DamagedEntryData:
            return "sıkıştırılmış veri bozuk";
        case K::EntryMismatch:
            return "içerik listedeki boyut ya da sağlama toplamıyla uyuşmuyor";
        case K::BadAssetHash:
            // name is the asset and value the hash text that was refused.
            return fmt::format("`{}` için geçersiz özet: {}", e.name, e.value);
        case K::PixelCountMismatch:
            return "piksel sayısı boyutla uyuşmuyor";
        case K::IncompleteUtf8:
            // Here first is the byte index, while in the next case first is the length of the bad
            // sequence and second the index. With 1 and 7, the next case says 1 bytes from index
            // 7.
            return fmt::format("incomplete utf-8 byte sequence from index {}", e.first);
        case K::InvalidUtf8:
            return fmt::format("invalid utf-8 sequence of {} bytes from index {}", e.first,
                               e.second);
    }
    return {};
}

// The Gpu kind passes its cause through unchanged, since display() and debug() add their own
// framing. BlockModelsTooLarge prints neither cause nor subject, so anything stored in them is not
// shown.
std::string graphics_text(const ClientError::Graphics& e) {
    using K = ClientError::Graphics::Kind;
    switch (e.kind) {
        case K::Gpu:
            return e.cause;
        case K::BlockModelsTooLarge:
            return "Blok modelleri çok büyük";
        case K::EntityDrawing:
            return fmt::format("Varlık çizimi kurulamadı: {}", e.cause);
        case K::GpuResource:
            return fmt::format("{}: {}", e.subject, e.cause);
    }
    return {};
}

}  // namespace

std::string ClientError::display() const {
    return std::visit(
        Overloaded{
            [](const Io& e) {
                // Shows the path but not the system's reason; that is available through cause()
                // and debug().
                return fmt::format("Dosya işlemi başarısız: {}", display_path(e.path));
            },
            [](const Parse& e) { return fmt::format("{} okunamadı: {}", e.what, e.detail_text()); },
            [](const Invalid& e) { return invalid_text(e); },
            [](const Graphics& e) {
                return fmt::format("Ekran kartı / pencere: {}", graphics_text(e));
            },
        },
        value);
}

// Writes a record-like form for logs. Doubled braces print as single ones, and {:?} quotes and
// escapes strings, so line breaks inside a path or message cannot split the output.
std::string ClientError::debug() const {
    return std::visit(Overloaded{
                          [](const Io& e) {
                              return fmt::format("Io {{ path: {:?}, source: {:?} }}",
                                                 display_path(e.path), e.source.message());
                          },
                          [](const Parse& e) {
                              return fmt::format("Parse {{ what: {:?}, detail: {:?} }}", e.what,
                                                 e.detail_text());
                          },
                          [](const Invalid& e) {
                              // The kind is printed as its underlying number, so reordering the
                              // enumerators changes what the number in an older log means. The
                              // text beside it is the same one display() uses.
                              return fmt::format("Invalid {{ kind: {}, text: {:?} }}",
                                                 static_cast<int>(e.kind), invalid_text(e));
                          },
                          [](const Graphics& e) {
                              return fmt::format("Graphics {{ kind: {}, text: {:?} }}",
                                                 static_cast<int>(e.kind), graphics_text(e));
                          },
                      },
                      value);
}

// Faults and plain messages have their own handlers, which win over the generic one because a
// non-template is preferred on an equal match. Every other alternative of the detail must offer
// display(), or this does not compile.
std::string ClientError::Parse::detail_text() const {
    return std::visit(Overloaded{
                          [](const Fault& f) { return fault_text(f); },
                          [](const Message& m) { return m.text; },
                          [](const auto& typed) { return typed.display(); },
                      },
                      detail);
}

// Only the Io alternative stores a system error code. Every other one gives nothing, even a
// graphics error whose cause text is filled.
std::optional<std::error_code> ClientError::cause() const {
    if (const auto* io = as<Io>()) return io->source;
    return std::nullopt;
}

// The special members are defined out of line, so the code that copies, moves and destroys the
// variant is generated here. The noexcept on the move constructor lets a std::vector move these
// errors instead of copying them when it grows.
ClientError::ClientError() = default;
ClientError::ClientError(Value v) : value(std::move(v)) {}
ClientError::ClientError(const ClientError&) = default;
ClientError::ClientError(ClientError&&) noexcept = default;
ClientError& ClientError::operator=(const ClientError&) = default;
ClientError& ClientError::operator=(ClientError&&) noexcept = default;
ClientError::~ClientError() = default;

ClientError client_error_io(std::filesystem::path path, std::error_code source) {
    return ClientError{ClientError::Io{std::move(path), source}};
}

ClientError client_error_parse(std::string what, ClientError::Parse::Detail detail) {
    return ClientError{ClientError::Parse{std::move(what), std::move(detail)}};
}

// Shorthand that packs the arguments into a Fault and hands it to the overload above. What name,
// value, first and second mean depends on the kind, as fault_text prints them.
ClientError client_error_parse(std::string what, ClientError::Parse::Fault::Kind kind,
                               std::string name, std::string value, std::uint64_t first,
                               std::uint64_t second) {
    return client_error_parse(
        std::move(what),
        ClientError::Parse::Fault{kind, std::move(name), std::move(value), first, second});
}

// Stores the fields without checking them against the kind. Subject comes before detail, and both
// are strings, so swapping them compiles and only shows up in the message.
ClientError client_error_invalid(ClientError::Invalid::Kind kind, std::string subject,
                                 std::string detail, std::int64_t first, std::int64_t second) {
    return ClientError{
        ClientError::Invalid{kind, std::move(subject), std::move(detail), first, second}};
}

// The cause comes before the subject here, unlike the subject-first order of client_error_invalid.
ClientError client_error_graphics(ClientError::Graphics::Kind kind, std::string cause,
                                  std::string subject) {
    return ClientError{ClientError::Graphics{kind, std::move(cause), std::move(subject)}};
}

std::string ArchiveError::display() const {
    switch (kind) {
        case Kind::TooShort:
            return "invalid Zip archive: file too short";
        case Kind::NoDirectoryEnd:
            return "invalid Zip archive: could not find central directory end";
        case Kind::MultiDisk:
            return "unsupported Zip archive: multi-disk files are not supported";
        case Kind::Zip64EndMisplaced:
            return "invalid Zip archive: ZIP64 end record out of place";
        case Kind::Zip64EndSignature:
            return "invalid Zip archive: bad ZIP64 end record signature";
        case Kind::DirectoryOutsideFile:
            return "invalid Zip archive: central directory lies outside the file";
        case Kind::DirectoryEndsEarly:
            return "invalid Zip archive: central directory ends early";
        case Kind::BadDirectoryHeader:
            return "invalid Zip archive: invalid central directory header";
        case Kind::BadZip64Extra:
            return "invalid Zip archive: damaged ZIP64 extra field";
        case Kind::Io:
            // The only kind whose wording comes from the system: the stored error code describes
            // the failed read. The others have fixed texts.
            return io.message();
    }
    return {};
}

// The subject is quoted only for kinds that name a place in the file: the whole variant key, the
// list's key (AND or OR), or the property under when. For the key facing,half=top it prints that
// entire key, not just the piece lacking the equals sign.
std::string BlockStateError::display() const {
    switch (kind) {
        case Kind::NoDefinition:
            // Also the answer for a document that is not an object or is an empty one, since
            // parse_blockstate_definition gives all of these the same kind.
            return "`variants` da `multipart` da yok";
        case Kind::VariantsNotObject:
            return "`variants` nesne değil";
        case Kind::MultipartNotArray:
            return "`multipart` dizi değil";
        case Kind::PartWithoutApply:
            return "`multipart` parçasında `apply` yok";
        case Kind::KeyWithoutEquals:
            return fmt::format("`{}` anahtarında `=` yok", subject);
        case Kind::EmptyModelList:
            return "model listesi boş";
        case Kind::NoModel:
            // Covers a reference that is not an object and a model that is not a string, as well
            // as a missing one.
            return "`model` yok";
        case Kind::WhenNotObject:
            return "`when` nesne değil";
        case Kind::ListNotArray:
            return fmt::format("`{}` dizi değil", subject);
        case Kind::UnreadableWhenValue:
            return fmt::format("`when` içindeki `{}` değeri okunamadı", subject);
    }
    return {};
}

// Width and height are printed only by the two size kinds, and detail only by Decoder, which
// returns it as it stands.
std::string PngError::display() const {
    switch (kind) {
        case Kind::NoSignature:
            return "PNG imzası yok";
        case Kind::TooLarge:
            return fmt::format("boyutu çok büyük ({} × {})", width, height);
        case Kind::SizeRefused:
            return fmt::format("boyutu kabul edilmiyor ({} × {})", width, height);
        case Kind::NoDecoder:
            return "PNG çözücüsü kurulamadı";
        case Kind::RowLength:
            return "satır uzunluğu beklenmedik";
        case Kind::Damaged:
            return "PNG verisi bozuk";
        case Kind::Decoder:
            return detail;
    }
    return {};
}

namespace {

// Words the problem without saying which layer it is in; PackMetaError::display adds that.
// Depending on the kind, value holds the name of a field or the offending text itself, and first
// and second hold format numbers.
std::string pack_meta_text(const PackMetaError& e) {
    using K = PackMetaError::Kind;
    switch (e.kind) {
        case K::NotUtf8:
            return "dosya UTF-8 değil";
        case K::Json:
            return e.json.display();
        case K::RootNotObject:
            return "dosyanın kökü bir nesne değil";
        case K::EntriesNotList:
            return "`overlays.entries` bir liste değil";
        case K::EntryNotObject:
            return "`overlays.entries` içinde nesne olmayan bir girdi var";
        case K::NoDirectory:
            return "bir katmanın `directory` alanı yok";
        case K::BadDirectory:
            return fmt::format("`{}` geçerli bir katman klasörü adı değil", e.value);
        case K::NotInteger:
            return fmt::format("`{}` bir tam sayı değil", e.value);
        case K::ElementCount:
            // The limits 1 and 256 are part of the text and not taken from the error, so a change
            // to the accepted range has to be made here as well.
            return fmt::format("`{}` 1 ile 256 arasında eleman taşımalı", e.value);
        case K::Negative:
            return fmt::format("`{}` negatif olamaz", e.value);
        case K::FormatsNotPair:
            return fmt::format("`formats` iki elemanlı olmalı: {}", e.value);
        case K::FormatsBounds:
            return fmt::format("`formats` içinde `min_inclusive` ve `max_inclusive` olmalı: {}",
                               e.value);
        case K::FormatsReversed:
            return fmt::format("`formats` aralığı ters: {}", e.value);
        case K::MinMaxApart:
            return "`min_format` ve `max_format` birlikte verilmeli";
        case K::FormatsRequired:
            // first is the newest format for which the field is still required, and it is printed
            // inside the sentence.
            return fmt::format(
                "`formats` alanı yok; paket {} ve öncesi biçimlere uzandığı için bütün "
                "katmanlarda zorunlu",
                e.first);
        case K::MinAboveMax:
            return "`min_format`, `max_format`'tan büyük";
        case K::FormatsUnused:
            return fmt::format("`formats` alanı {} biçiminden başlayarak kullanılmıyor", e.first);
        case K::StartsDiffer:
            // first is where formats starts and second where min_format starts: 15 and 18 say that
            // one begins at 15 and the other at 18. The next case uses the same order for the two
            // ends.
            return fmt::format("`formats` {}'den, `min_format` {}'den başlıyor", e.first, e.second);
        case K::EndsDiffer:
            return fmt::format("`formats` {}'de, `max_format` {}'de bitiyor", e.first, e.second);
        case K::RangeRequired:
            return fmt::format(
                "{}'ten yeni biçimler için `min_format` ve `max_format` alanları zorunlu", e.first);
    }
    return {};
}

}  // namespace

std::string PackMetaError::display() const {
    // An empty layer means there is no layer to name, so the text stands alone. Otherwise the
    // layer's name is put in front, which tells apart equal faults in different layers.
    if (layer.empty()) return pack_meta_text(*this);
    return fmt::format("`{}` katmanı: {}", layer, pack_meta_text(*this));
}

// Converts the path's native string as stored, without making it absolute or normalising it. The
// Io texts of display() and debug() both come through here, so they show a path the same way.
std::string display_path(const std::filesystem::path& path) {
    return platform::text::utf8_lossy(path.native());
}

std::string display_name(const std::filesystem::path& path) {
    const auto name = path.filename();
    // A path can end without a usable file name: packs/ and the root give an empty one, and a/..
    // gives two dots. The whole path is shown then, while packs/x.zip is shortened to x.zip.
    if (name.empty() || name == "." || name == "..") return display_path(path);
    return display_path(name);
}

}  // namespace client::resources
