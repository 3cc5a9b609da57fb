#!/bin/sh
# Writes a header of signatures made by OpenSSL for the tests of the agent's verifier: a fresh key
# pair, a second public key, a file and the signature of the file's signed message for version 7.
set -eu
out=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
openssl ecparam -name prime256v1 -genkey -noout -out "$dir/key.pem"
openssl ecparam -name prime256v1 -genkey -noout -out "$dir/other.pem"
hex() { od -An -tx1 -v | tr -d ' \n'; }
# The last 64 bytes of a DER public key are X then Y.
public_key() { openssl ec -in "$1" -pubout -outform DER 2>/dev/null | tail -c 64 | hex; }
printf 'MZ\220\000setup bytes' >"$dir/file"
(cat "$dir/file"; printf '|%d|' 7) | openssl dgst -sha256 -sign "$dir/key.pem" >"$dir/sig.der"
# r and s, each padded to 32 bytes.
signature=$(openssl asn1parse -inform DER -in "$dir/sig.der" | sed -n 's/.*INTEGER *://p' |
            while read -r n; do printf '%064s' "$n" | tr ' ' 0; done)
{
    echo "// Made by $(basename "$0") at build time."
    echo "#pragma once"
    echo "#include <string>"
    echo "const std::string VectorKeyText = \"$(public_key "$dir/key.pem")\";"
    echo "const std::string VectorOtherKeyText = \"$(public_key "$dir/other.pem")\";"
    printf '%s\n' 'const std::string VectorFileBytes("MZ\x90\0setup bytes", 15);'
    echo "const std::string VectorSignatureText = \"$signature\";"
} >"$out"
