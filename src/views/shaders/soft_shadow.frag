#version 440
// A blurred rounded rectangle: the box inset by three sigmas from the item's edges, its
// edge spread by a Gaussian of that sigma (the error function of the signed distance).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 areaSize; // logical pixels, the box and its blur on every side
    float radius;
    float sigma;
    vec4 color;
};

float roundedBox(vec2 p, vec2 half_, float r)
{
    vec2 q = abs(p) - half_ + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

// Abramowitz and Stegun's approximation, good to about 1e-4.
float erfApprox(float x)
{
    float t = x * x;
    float a = 0.147;
    return sign(x) * sqrt(1.0 - exp(-t * (1.27324 + a * t) / (1.0 + a * t)));
}

void main()
{
    vec2 p = (qt_TexCoord0 - 0.5) * areaSize;
    vec2 half_ = max(areaSize * 0.5 - 3.0 * sigma, vec2(0.0));
    float d = roundedBox(p, half_, min(radius, min(half_.x, half_.y)));
    float a = 0.5 - 0.5 * erfApprox(d / (max(sigma, 0.01) * 1.41421));
    fragColor = vec4(color.rgb * color.a, color.a) * a * qt_Opacity;
}
