// Feeds a byte stream in chunks whose sizes come from the input, cuts it into frames
// and decodes each as a server request, as the server's receive loop does.
#include "net/common/NGameProtocol.h"
#include "net/common/NOSFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = 1 + data[0] % 64;
    ++data;
    --size;
    NOSStreamBuffer stream;
    NOSCodec codec;
    size_t frames = 0;
    for (size_t off = 0; off < size; off += chunk) {
        const size_t n = size - off < chunk ? size - off : chunk;
        stream.Append(data + off, n);
        const uint8_t* payload;
        size_t len;
        while (stream.Next(payload, len)) {
            ++frames;
            codec.SetRecvPayload(payload, len);
            NGameRequest req;
            NGameDecodeRequest(codec, req);
            NGameCheckJoin(req, "key");
            if (req.kind == ReqRelay)
                NGameRelayDataAllowed(req.data, req.dataLength);
            codec.ClearSendBuffer();
            NGamePokeJoined(codec, 1, req.name);
        }
        if (stream.Buffered() > size + 2)
            __builtin_trap();
    }
    (void)frames;
    return 0;
}
