// Makes the hicolor theme's icon sizes from one large square picture:
//   icon_sizes PICTURE.png OUT-DIR NAME SIZE...
// writes OUT-DIR/<S>x<S>/apps/NAME.png for each size. Downscaling one picture
// drawn at the largest size keeps the small icons smooth where drawing them
// at 16 pixels would not.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: icon_sizes PICTURE.png OUT-DIR NAME SIZE...\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* picture = stbi_load(argv[1], &w, &h, &channels, 4);
    if (!picture) {
        std::fprintf(stderr, "icon_sizes: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    // The middle square, should the picture not be one.
    int side = w < h ? w : h;
    const stbi_uc* square = picture + (static_cast<std::size_t>((h - side) / 2) * w + (w - side) / 2) * 4;
    int status = 0;
    for (int i = 4; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size < 1 || size > side) {
            std::fprintf(stderr, "icon_sizes: size %s is not 1 .. %d\n", argv[i], side);
            status = 1;
            continue;
        }
        std::vector<stbi_uc> out(static_cast<std::size_t>(size) * size * 4);
        stbir_resize_uint8_srgb(square, side, side, w * 4, out.data(), size, size, size * 4, 4, 3, 0);
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path dir = std::filesystem::path(argv[2]) / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string file = (dir / (std::string(argv[3]) + ".png")).string();
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, out.data(), size * 4)) {
            std::fprintf(stderr, "icon_sizes: cannot write %s\n", file.c_str());
            status = 1;
        }
    }
    stbi_image_free(picture);
    return status;
}
