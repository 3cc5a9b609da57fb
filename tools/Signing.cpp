#include "Signing.h"

#include "Description.h"
#include "OutputFiles.h"

std::string SignedMessage(std::string_view fileBytes, std::int32_t versionNew)
{
    std::string message(fileBytes);
    message += "|" + std::to_string(versionNew) + "|";
    return message;
}

std::string CheckedPublicKeyText(const std::string& value)
{
    std::string text = value;
    for (char& c : text) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'F'))
            text.clear();
        if (text.empty())
            break;
    }
    if (text.size() != KeyTextLength)
        throw BuildError("a public key is " + std::to_string(KeyTextLength) +
                         " hexadecimal digits (X then Y of a P-256 point), as 'packbuild keygen' prints it");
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
