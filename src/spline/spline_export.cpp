#include "spline/spline_export.h"

#include "math/float_text.h"

namespace zf {

namespace {

float sampleParameter(float from, float to, int i, int samples)
{
    if (samples == 1)
        return from;
    return float(double(i) / (samples - 1) * (double(to) - from) + from);
}

} // namespace

void writeSplineSamplesCsv(SplineOperator& spline, float from, float to, int samples, std::ostream& out)
{
    out << "t,x,y,z\n";
    // Pulled like any consumer does: some splines read their settings only in execute.
    spline.execute();
    for (int i = 0; i < samples; ++i) {
        const float t = sampleParameter(from, to, i, samples);
        const Vector3 p = spline.evaluate(t);
        const float fields[4] = {t, p.x, p.y, p.z};
        for (int f = 0; f < 4; ++f) {
            writeFloat(out, fields[f]);
            out << (f < 3 ? ',' : '\n');
        }
    }
}

} // namespace zf
