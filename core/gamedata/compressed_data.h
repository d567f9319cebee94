#pragma once

#include <string>
#include <string_view>

namespace qor_editor {

// Map data is stored plain or wrapped: an 8-byte header ("EAR\0" for RefPack
// or "ZL", a digit 1-9 and "\0" for zlib, then the little-endian plain size)
// followed by the compressed stream.
bool isCompressedGameData(std::string_view bytes);

// Unwraps wrapped data; anything else is copied unchanged. Never throws and
// never writes past the declared size; on false, out must not be used.
bool decompressGameData(std::string_view bytes, std::string& out, std::string& error);

// One RefPack stream (flags, 0xFB, sizes, commands).
bool decodeRefPack(std::string_view stream, std::string& out, std::string& error);

}  // namespace qor_editor
