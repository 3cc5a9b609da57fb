// Signatures of update files: ECDSA on the P-256 curve with SHA-256. The agent record carries the
// maker's public key, the INFO file the signatures of the UPDATE and INFORM files, both as text:
// a public key as 128 hexadecimal digits (X then Y, 32 bytes each, big-endian), a signature the
// same way (r then s). Shared by the builder, which signs, and the agent, which verifies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

constexpr std::size_t KeyTextLength = 128;
using TSignatureBytes = std::array<std::uint8_t, KeyTextLength / 2>;

// The 64 bytes of a key or signature text: exactly 128 hexadecimal digits, either case; nothing
// for any other text (blanks, signs and prefixes included).
std::optional<TSignatureBytes> BytesOfKeyText(std::string_view text);

// What is signed: the file's bytes as the server delivers them, then "|" + version + "|", so
// that a signature cannot be taken over to a release with another version number.
std::string SignedMessage(std::string_view fileBytes, std::int32_t versionNew);

enum class TSignatureCheck { Verified, NoSignature, MalformedSignature, MalformedKey, DoesNotVerify, NoVerifier };

// The system's verifier of a signature (r then s) of message by key (X then Y): true when it
// verifies, false when not, nothing when the system offers no verifier.
using TSignatureVerifier =
    std::function<std::optional<bool>(const TSignatureBytes& key, const TSignatureBytes& signature, std::string_view message)>;

// The check of a fetched file against the agent's key. Only called when the agent carries a key:
// a key text that is not a key refuses every file rather than letting files through unchecked.
TSignatureCheck CheckUpdateSignature(std::string_view keyText, std::string_view signatureText, std::string_view fileBytes,
                                     std::int32_t versionNew, const TSignatureVerifier& verifier);

// For the run log: which check failed.
const char* SignatureCheckText(TSignatureCheck check);
