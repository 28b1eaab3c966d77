// The MD5 digest of the bytes of a text (each character's code taken as one
// byte), as 32 lower-case hexadecimal digits.
vq.md5 = function (s) {
  var K = [], S = [7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21], i;
  for (i = 0; i < 64; i++) K[i] = Math.floor(Math.abs(Math.sin(i + 1)) * 4294967296) | 0;
  var n = s.length, words = [], len = ((n + 8) >>> 6) + 1;
  for (i = 0; i < len * 16; i++) words[i] = 0;
  for (i = 0; i < n; i++) words[i >> 2] |= (s.charCodeAt(i) & 255) << ((i % 4) * 8);
  words[n >> 2] |= 0x80 << ((n % 4) * 8);
  words[len * 16 - 2] = (n * 8) | 0;
  words[len * 16 - 1] = Math.floor(n / 536870912) | 0;
  var a0 = 0x67452301, b0 = 0xefcdab89 | 0, c0 = 0x98badcfe | 0, d0 = 0x10325476;
  for (var blk = 0; blk < words.length; blk += 16) {
    var a = a0, b = b0, c = c0, d = d0;
    for (i = 0; i < 64; i++) {
      var f, g, r = i >> 4;
      if (r === 0) { f = (b & c) | (~b & d); g = i; }
      else if (r === 1) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
      else if (r === 2) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
      else { f = c ^ (b | ~d); g = (7 * i) % 16; }
      var t = d;
      d = c;
      c = b;
      var x = (a + f + K[i] + words[blk + g]) | 0, sh = S[r * 4 + (i % 4)];
      b = (b + ((x << sh) | (x >>> (32 - sh)))) | 0;
      a = t;
    }
    a0 = (a0 + a) | 0; b0 = (b0 + b) | 0; c0 = (c0 + c) | 0; d0 = (d0 + d) | 0;
  }
  var out = '', all = [a0, b0, c0, d0];
  for (i = 0; i < 4; i++)
    for (var k = 0; k < 4; k++) out += ((all[i] >>> (k * 8)) & 255 | 256).toString(16).substr(1);
  return out;
};
