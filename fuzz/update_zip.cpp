// An update package may be a ZIP archive that holds the installer. A broken
// or hostile archive must end in an error, never a crash or an allocation
// beyond what its bytes can hold.
#include "app/launcher/update.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)app_launcher::installer_in_zip(bytes);
    return 0;
}
