// SPDX-License-Identifier: GPL-3.0-or-later
// The document file's reader: any bytes either give a document or a fault, and
// a document it gives is written as bytes that read back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/document_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DocumentRead read = DocumentFromJson(bytes, L"/docs");
    if (!read.ok()) {
        if (!DocumentErrorMessage(DocumentAction::Open, L"/docs/a.kalvora", read.error).size())
            abort();  // every fault has its words
        return 0;
    }
    // Compared as bytes: a NaN is never equal to itself as a number.
    const std::string written = DocumentToJson(read.document, L"/docs");
    const DocumentRead again = DocumentFromJson(written, L"/docs");
    if (!again.ok() || DocumentToJson(again.document, L"/docs") != written) abort();
    return 0;
}
