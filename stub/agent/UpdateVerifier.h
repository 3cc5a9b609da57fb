// The agent's verifier of update signatures: the system's own cryptography (bcrypt.dll, loaded
// from the system folder at first use), SHA-256 of the message and ECDSA on the P-256 curve.
#pragma once

#include "UpdateSignature.h"

// True when signature (r then s) is a signature of message by key (X then Y); nothing when the
// system offers no such verifier.
std::optional<bool> VerifyWithSystem(const TSignatureBytes& key, const TSignatureBytes& signature, std::string_view message);
