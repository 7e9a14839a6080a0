"""Blowfish in ECB mode with zero padding and Base64, as the uninstaller enciphers its activity report.

The initial P-array and S-boxes are the hexadecimal digits of pi; they are computed here (Machin's
formula in integer arithmetic) instead of being carried as a table.
"""
import base64
import functools
import struct

_WORDS = 18 + 4 * 256


def _arctan_inverse(x, scale):
    """arctan(1/x) * scale in integers."""
    total = term = scale // x
    x2, n, sign = x * x, 1, -1
    while term:
        term //= x2
        n += 2
        total += sign * (term // n)
        sign = -sign
    return total


@functools.lru_cache(maxsize=1)
def _pi_words():
    digits = _WORDS * 8 + 16
    scale = 16 ** digits
    pi = 16 * _arctan_inverse(5, scale) - 4 * _arctan_inverse(239, scale)
    fraction = format(pi - 3 * scale, "x").rjust(digits, "0")
    return [int(fraction[i * 8:i * 8 + 8], 16) for i in range(_WORDS)]


class Blowfish:
    def __init__(self, key: bytes):
        words = _pi_words()
        self.p = list(words[:18])
        self.s = [list(words[18 + 256 * i:18 + 256 * (i + 1)]) for i in range(4)]
        key = key[:72]
        if key:
            at = 0
            for i in range(18):
                word = 0
                for _ in range(4):
                    word = (word << 8) | key[at % len(key)]
                    at += 1
                self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self._encrypt(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self._encrypt(left, right)
                box[i], box[i + 1] = left, right

    def _f(self, x):
        s = self.s
        h = (s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) & 0xFFFFFFFF
        return ((h ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF]) & 0xFFFFFFFF

    def _encrypt(self, left, right):
        for i in range(16):
            left ^= self.p[i]
            right ^= self._f(left)
            left, right = right, left
        left, right = right, left
        return left ^ self.p[17], right ^ self.p[16]

    def _decrypt(self, left, right):
        for i in range(17, 1, -1):
            left ^= self.p[i]
            right ^= self._f(left)
            left, right = right, left
        left, right = right, left
        return left ^ self.p[0], right ^ self.p[1]

    def encrypt(self, data: bytes) -> bytes:
        data = data + b"\0" * (-len(data) % 8)
        out = bytearray()
        for at in range(0, len(data), 8):
            out += struct.pack(">II", *self._encrypt(*struct.unpack(">II", data[at:at + 8])))
        return bytes(out)

    def decrypt(self, data: bytes) -> bytes:
        data = data + b"\0" * (-len(data) % 8)
        out = bytearray()
        for at in range(0, len(data), 8):
            out += struct.pack(">II", *self._decrypt(*struct.unpack(">II", data[at:at + 8])))
        return bytes(out)


def encrypt_text(text: bytes, key: bytes) -> str:
    return base64.b64encode(Blowfish(key).encrypt(text)).decode("ascii")


def decrypt_text(text: str, key: bytes):
    """The deciphered bytes up to the first zero byte, or None when the text is not valid Base64."""
    try:
        raw = base64.b64decode(text.strip(), validate=True)
    except ValueError:
        return None
    return Blowfish(key).decrypt(raw).split(b"\0", 1)[0]


if __name__ == "__main__":
    # Schneier's published vectors: all-zero key and block, and an all-ones key and block.
    assert Blowfish(bytes(8)).encrypt(bytes(8)).hex() == "4ef997456198dd78"
    assert Blowfish(b"\xff" * 8).encrypt(b"\xff" * 8).hex() == "51866fd5b85ecb8a"
    key = b"e7a1d450-6b3f-4c2e-8d91-2f0b6c38a5e7"
    assert decrypt_text(encrypt_text(b'{"type":"set"}', key), key) == b'{"type":"set"}'
    print("blowfish ok")
