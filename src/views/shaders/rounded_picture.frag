#version 440
// A picture within a rounded box: each corner has its own radius, the edge is smoothed over
// about a pixel, and what the picture leaves free of the box shows the fill colour.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize;   // logical pixels
    vec4 radii;     // top left, top right, bottom right, bottom left
    vec4 picture;   // the picture's rect in fractions of the box: x, y, width, height
    vec4 fill;
    float textured; // 0 while there is no picture to draw
};
layout(binding = 1) uniform sampler2D source;

float roundedBox(vec2 p, vec2 half_, vec4 r)
{
    float radius = p.x > 0.0 ? (p.y > 0.0 ? r.z : r.y) : (p.y > 0.0 ? r.w : r.x);
    vec2 q = abs(p) - half_ + radius;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - radius;
}

void main()
{
    vec2 p = (qt_TexCoord0 - 0.5) * boxSize;
    float coverage = clamp(0.5 - roundedBox(p, boxSize * 0.5, radii), 0.0, 1.0);
    vec2 uv = (qt_TexCoord0 - picture.xy) / picture.zw;
    float inside = textured * step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
    vec4 shown = texture(source, clamp(uv, 0.0, 1.0)) * inside;
    vec4 behind = vec4(fill.rgb * fill.a, fill.a);
    fragColor = (shown + behind * (1.0 - shown.a)) * coverage * qt_Opacity;
}
