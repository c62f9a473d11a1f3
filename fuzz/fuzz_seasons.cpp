// The seasons builder: a get_series_info answer, decoded as the client decodes it, grouped
// into seasons and checked against a plain reading of the same object.

#include "fuzz_support.h"
#include "season_checks.h"

#include "api/answer.h"
#include "api/models.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Answer answer = decodeAnswer(fuzz::bytes(data, size), std::nullopt);
    if (!answer || answer->isArray || !answer->value.is_object())
        return 0;
    const JsonObject &object = answer->value.get_object();
    const SeriesInfo info = SeriesInfo::fromJson(object);
    fuzz::checkSeasons(object, info);
    return 0;
}
