// The builder's keys and signatures (the text forms and the signed message are shared with the
// agent, in UpdateSignature.h). The private key stays with the maker of the releases, in a PEM file.
#pragma once

#include "UpdateSignature.h"

#include <filesystem>
#include <string>
#include <string_view>

// False where the builder is made without a crypto library (its Windows builds): there the
// functions below that need the library throw a BuildError that says so.
bool SigningAvailable();

struct KeyPair {
    std::string privateKeyPem, publicKeyText;
};
KeyPair MakeKeyPair();
// Writes the private key of a new pair to path, readable by its owner only, and returns the
// public key text. An existing file is never replaced: a lost key cannot be made again.
std::string WriteNewKeyFile(const std::filesystem::path& path);

// The public key text of a private key in PEM form; a BuildError naming source when the text is
// not a P-256 private key.
std::string PublicKeyTextOf(const std::string& privateKeyPem, const std::string& source);
// The signature text of message, made with the private key.
std::string SignatureTextOf(const std::string& privateKeyPem, const std::string& source, std::string_view message);

// value when it is a public key text (upper- or lower-case digits, written upper-case); a
// BuildError otherwise.
std::string CheckedPublicKeyText(const std::string& value);
