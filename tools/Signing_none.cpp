// The builder without a crypto library: it can carry a public key given as text, but it makes no
// keys and no signatures.
#include "Signing.h"

#include "Description.h"

namespace {

[[noreturn]] void NoSigning()
{
    throw BuildError("this build of packbuild cannot sign (it is made without a crypto library): make keys and "
                     "publish signed releases with the Linux build, or give the agent's key as 'public-key'");
}

} // namespace

bool SigningAvailable() { return false; }
KeyPair MakeKeyPair() { NoSigning(); }
std::string PublicKeyTextOf(const std::string&, const std::string&) { NoSigning(); }
std::string SignatureTextOf(const std::string&, const std::string&, std::string_view) { NoSigning(); }
