#pragma once
// The pack-shader library's error: a pack's core shader that cannot be
// read, imported, rewritten, compiled or matched to its pipeline, a GPU
// object that could not be made, or the resource library's error behind a
// file that did not read. Its texts are in texts.cpp.

#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client::shaders {

// The first fault of a text that is not UTF-8.
struct Utf8Fault {
    bool cut_short = false;    // a valid lead byte whose sequence the end of the text cuts
    std::uint64_t length = 0;  // of the invalid sequence
    std::uint64_t at = 0;      // where the sequence starts
};

struct ShaderCases {
    // A shader source or the pipeline table it must fit.
    struct Invalid {
        enum class Kind : std::uint8_t {
            NoShaderFile,          // subject: the path
            BrokenShaderImport,    // subject: the path; detail: the import's name
            ShaderImportsTooDeep,  // subject: the path
            ShaderTooLarge,        // subject: the path; first: the limit in bytes
            IncompleteUtf8,        // subject: the path; first: where the cut sequence starts
            InvalidUtf8,    // subject: the path; first: the sequence's length; second: where it
                            // starts
            ShaderRewrite,  // subject: the path; detail: the rewrite's fault
            Diagnostic,     // subject: the shader; detail: the compiler's or validator's text
            NoPipeline,     // subject: the pipeline
            NoVertexFormat  // subject: the format
        };
        Kind kind = Kind::NoShaderFile;
        std::string subject;
        std::string detail;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
    };
    // The GPU layer refused to make something.
    struct Graphics {
        enum class Kind : std::uint8_t {
            Gpu,         // cause: the GPU layer's text
            GpuResource  // subject: what was made; cause: the GPU layer's text
        };
        Kind kind = Kind::Gpu;
        std::string cause;
        std::string subject;
    };
    using Value = std::variant<resources::ResourceError, Invalid, Graphics>;
};
using ShaderError = resources::LibraryError<ShaderCases>;

}  // namespace client::shaders

extern template class client::resources::LibraryError<client::shaders::ShaderCases>;
