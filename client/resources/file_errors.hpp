#pragma once
// The typed faults of the resource library's readers: archives, PNG images,
// pack metadata and block state definitions. A Parse error of ResourceError
// carries them as they are; every text is in resource_error.cpp.

#include "platform/json/error.hpp"

#include <cstdint>
#include <string>
#include <system_error>

namespace client::resources {

// What is wrong with an archive's directory; the texts are in resource_error.cpp.
struct ArchiveError {
    enum class Kind : std::uint8_t {
        TooShort,
        NoDirectoryEnd,
        MultiDisk,
        Zip64EndMisplaced,
        Zip64EndSignature,
        DirectoryOutsideFile,
        DirectoryEndsEarly,
        BadDirectoryHeader,
        BadZip64Extra,
        Io  // io: the read that failed
    };
    Kind kind = Kind::TooShort;
    std::error_code io;

    std::string display() const;
    bool operator==(const ArchiveError&) const = default;
};

// Why an image was refused; the texts are in resource_error.cpp.
struct PngError {
    enum class Kind : std::uint8_t {
        NoSignature,
        TooLarge,     // width, height: the image's size
        SizeRefused,  // width, height: a size the caller does not take
        NoDecoder,
        RowLength,
        Damaged,
        Decoder  // detail: the decoder's own text
    };
    Kind kind = Kind::Damaged;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string detail;

    static PngError of(Kind kind, std::uint32_t width = 0, std::uint32_t height = 0) {
        return {kind, width, height, {}};
    }

    std::string display() const;
    bool operator==(const PngError&) const = default;
};

// What is wrong with a pack's metadata file; the texts are in resource_error.cpp.
struct PackMetaError {
    enum class Kind : std::uint8_t {
        NotUtf8,
        Json,  // json: the reader's fault
        RootNotObject,
        EntriesNotList,
        EntryNotObject,
        NoDirectory,
        BadDirectory,     // value: the directory named
        NotInteger,       // value: the JSON value at fault, written compactly
        ElementCount,     // value
        Negative,         // value
        FormatsNotPair,   // value
        FormatsBounds,    // value
        FormatsReversed,  // value
        MinMaxApart,
        FormatsRequired,  // first: the last format `formats` describes
        MinAboveMax,
        FormatsUnused,  // first: the first format that needs a range
        StartsDiffer,   // first: where `formats` starts; second: where `min_format` does
        EndsDiffer,     // first: where `formats` ends; second: where `max_format` does
        RangeRequired   // first: the last format `formats` describes
    };
    Kind kind = Kind::NotUtf8;
    // The overlay directory whose entry is at fault, when the fault is in one.
    std::string layer;
    std::string value;
    std::int32_t first = 0;
    std::int32_t second = 0;
    platform::json::Error json;

    std::string display() const;
    bool operator==(const PackMetaError&) const = default;
};

// What is wrong with a block state definition; the texts are in
// resource_error.cpp.
struct BlockStateError {
    enum class Kind : std::uint8_t {
        NoDefinition,
        VariantsNotObject,
        MultipartNotArray,
        PartWithoutApply,
        KeyWithoutEquals,  // subject: the whole variant key
        EmptyModelList,
        NoModel,
        WhenNotObject,
        ListNotArray,        // subject: the key of the list
        UnreadableWhenValue  // subject: the property
    };
    Kind kind = Kind::NoDefinition;
    std::string subject;

    std::string display() const;
    bool operator==(const BlockStateError&) const = default;
};

}  // namespace client::resources
