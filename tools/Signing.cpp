#include "Signing.h"

#include "Description.h"
#include "OutputFiles.h"

std::string CheckedPublicKeyText(const std::string& value)
{
    if (!BytesOfKeyText(value))
        throw BuildError("a public key is " + std::to_string(KeyTextLength) +
                         " hexadecimal digits (X then Y of a P-256 point), as 'packbuild keygen' prints it");
    std::string text = value;
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string WriteNewKeyFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error) || error)
        throw BuildError(path.string() + " exists already: packbuild never replaces a key file");
    const KeyPair pair = MakeKeyPair();
    OutputSet out;
    out.Write(out.Open(path, true), pair.privateKeyPem);
    out.Commit();
    return pair.publicKeyText;
}
