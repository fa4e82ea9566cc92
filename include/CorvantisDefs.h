//=============================================================================
// Corvantis SDK - core definitions
//=============================================================================
#ifndef CORVANTIS_DEFS_H
#define CORVANTIS_DEFS_H

#ifndef SWIG
#include <cstddef>

/* Objects a binding may hold borrowed references to are made in the SDK's pages, whose
   addresses are never handed out again: a reference that outlives its object is refused
   instead of meeting another object there.  A class that callers can also make declares
   its memory so. */
#define CORV_MADE_IN_SDK_PAGES                                                      \
    static void* operator new(std::size_t size);                                    \
    static void* operator new(std::size_t, void* place) noexcept { return place; } \
    static void operator delete(void* p, std::size_t size);                         \
    static void operator delete(void*, void*) noexcept {}
#endif

namespace Corvantis
{
    /** Error codes carried by Corvantis::Exception. */
    enum Error
    {
        CORVANTIS_ERR_SUCCESS = 0,
        CORVANTIS_ERR_ERROR = -1001,
        CORVANTIS_ERR_NOT_INITIALIZED = -1002,
        CORVANTIS_ERR_NOT_IMPLEMENTED = -1003,
        CORVANTIS_ERR_RESOURCE_IN_USE = -1004,
        CORVANTIS_ERR_ACCESS_DENIED = -1005,
        CORVANTIS_ERR_INVALID_HANDLE = -1006,
        CORVANTIS_ERR_INVALID_ID = -1007,
        CORVANTIS_ERR_NO_DATA = -1008,
        CORVANTIS_ERR_INVALID_PARAMETER = -1009,
        CORVANTIS_ERR_IO = -1010,
        CORVANTIS_ERR_TIMEOUT = -1011,
        CORVANTIS_ERR_ABORT = -1012,
        CORVANTIS_ERR_INVALID_BUFFER = -1013,
        CORVANTIS_ERR_NOT_AVAILABLE = -1014,
        CORVANTIS_ERR_INVALID_ADDRESS = -1015,
        CORVANTIS_ERR_BUFFER_TOO_SMALL = -1016,
        CORVANTIS_ERR_INVALID_INDEX = -1017,
        CORVANTIS_ERR_PARSING_CHUNK_DATA = -1018,
        CORVANTIS_ERR_INVALID_VALUE = -1019,
        CORVANTIS_ERR_RESOURCE_EXHAUSTED = -1020,
        CORVANTIS_ERR_OUT_OF_MEMORY = -1021,
        CORVANTIS_ERR_BUSY = -1022,
        GENICAM_ERR_INVALID_ARGUMENT = -2001,
        GENICAM_ERR_OUT_OF_RANGE = -2002,
        GENICAM_ERR_PROPERTY = -2003,
        GENICAM_ERR_RUN_TIME = -2004,
        GENICAM_ERR_LOGICAL = -2005,
        GENICAM_ERR_ACCESS = -2006,
        GENICAM_ERR_TIMEOUT = -2007,
        GENICAM_ERR_DYNAMIC_CAST = -2008,
        GENICAM_ERR_GENERIC = -2009,
        GENICAM_ERR_BAD_ALLOCATION = -2010,
        CORVANTIS_ERR_IM_CONVERT = -3001,
        CORVANTIS_ERR_IM_COPY = -3002,
        CORVANTIS_ERR_IM_MALLOC = -3003,
        CORVANTIS_ERR_IM_NOT_SUPPORTED = -3004,
        CORVANTIS_ERR_IM_HISTOGRAM_RANGE = -3005,
        CORVANTIS_ERR_IM_HISTOGRAM_MEAN = -3006,
        CORVANTIS_ERR_IM_MIN_MAX = -3007,
        CORVANTIS_ERR_IM_COLOR_CONVERSION = -3008,
        CORVANTIS_ERR_IM_DECOMPRESSION = -3009,
        CORVANTIS_ERR_CUSTOM_ID = -10000
    };

    /** Kinds of events an event handler can be registered for. */
    enum EventType
    {
        CORVANTIS_EVENT_ARRIVAL_REMOVAL = 0,
        CORVANTIS_EVENT_DEVICE = 1,
        CORVANTIS_EVENT_DEVICE_SPECIFIC = 2,
        CORVANTIS_EVENT_NEW_BUFFER = 3,
        CORVANTIS_EVENT_LOGGING_EVENT = 4,
        CORVANTIS_EVENT_UNKNOWN = 5,
        CORVANTIS_EVENT_INTERFACE_ARRIVAL_REMOVAL = 6
    };

    /** Name space of a transport-layer pixel format code. */
    enum PixelFormatNamespaceID
    {
        CORVANTIS_PIXELFORMAT_NAMESPACE_UNKNOWN = 0,
        CORVANTIS_PIXELFORMAT_NAMESPACE_GEV = 1,
        CORVANTIS_PIXELFORMAT_NAMESPACE_IIDC = 2,
        CORVANTIS_PIXELFORMAT_NAMESPACE_PFNC_16BIT = 3,
        CORVANTIS_PIXELFORMAT_NAMESPACE_PFNC_32BIT = 4,
        CORVANTIS_PIXELFORMAT_NAMESPACE_CUSTOM_ID = 1000
    };

    /** Colour processing (demosaicing) algorithms used by image conversion. */
    enum ColorProcessingAlgorithm
    {
        DEFAULT = 0,
        NO_COLOR_PROCESSING = 1,
        NEAREST_NEIGHBOR = 2,
        NEAREST_NEIGHBOR_AVG = 3,
        BILINEAR = 4,
        EDGE_SENSING = 5,
        HQ_LINEAR = 6,
        IPP = 7,
        DIRECTIONAL_FILTER = 8,
        RIGOROUS = 9,
        WEIGHTED_DIRECTIONAL_FILTER = 10
    };

    /** File formats an image can be saved in. */
    enum ImageFileFormat
    {
        FROM_FILE_EXT = -1,
        PGM = 0,
        PPM = 1,
        BMP = 2,
        JPEG = 3,
        JPEG2000 = 4,
        TIFF = 5,
        PNG = 6,
        RAW = 7,
        JPEG12_C = 8,
        IMAGE_FILE_FORMAT_FORCE_32BITS = 0x7FFFFFFF
    };

    /** Status of an image delivered by the transport layer. */
    enum ImageStatus
    {
        IMAGE_UNKNOWN_ERROR = -1,
        IMAGE_NO_ERROR = 0,
        IMAGE_CRC_CHECK_FAILED = 1,
        IMAGE_DATA_OVERFLOW = 2,
        IMAGE_MISSING_PACKETS = 3,
        IMAGE_LEADER_BUFFER_SIZE_INCONSISTENT = 4,
        IMAGE_TRAILER_BUFFER_SIZE_INCONSISTENT = 5,
        IMAGE_PACKETID_INCONSISTENT = 6,
        IMAGE_MISSING_LEADER = 7,
        IMAGE_MISSING_TRAILER = 8,
        IMAGE_DATA_INCOMPLETE = 9,
        IMAGE_INFO_INCONSISTENT = 10,
        IMAGE_CHUNK_DATA_INVALID = 11,
        IMAGE_NO_SYSTEM_RESOURCES = 12
    };

    /** Options for saving an image as a PNG file. */
    struct PNGOption
    {
        /** Whether to save the PNG as interlaced. */
        bool interlaced;
        /** Compression level (0-9). 0 is no compression, 9 is best compression. */
        unsigned int compressionLevel;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        PNGOption()
        {
            interlaced = false;
            compressionLevel = 6;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Options for saving an image as a PPM file. */
    struct PPMOption
    {
        /** Whether to save the PPM as a binary file. */
        bool binaryFile;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        PPMOption()
        {
            binaryFile = true;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Options for saving an image as a PGM file. */
    struct PGMOption
    {
        /** Whether to save the PGM as a binary file. */
        bool binaryFile;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        PGMOption()
        {
            binaryFile = true;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Options for saving an image as a TIFF file. */
    struct TIFFOption
    {
        /** Compression methods of a TIFF file. */
        enum CompressionMethod
        {
            NONE = 1,
            PACKBITS = 2,
            DEFLATE = 3,
            ADOBE_DEFLATE = 4,
            CCITTFAX3 = 5,
            CCITTFAX4 = 6,
            LZW = 7,
            JPEG = 8
        };

        /** Compression method to use for encoding the TIFF file. */
        CompressionMethod compression;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        TIFFOption()
        {
            compression = LZW;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Options for saving an image as a JPEG file. */
    struct JPEGOption
    {
        /** Whether to save as a progressive JPEG file. */
        bool progressive;
        /** JPEG image quality in range (0-100). */
        unsigned int quality;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        JPEGOption()
        {
            progressive = false;
            quality = 75;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Options for saving an image as a JPEG 2000 file. */
    struct JPG2Option
    {
        /** JPEG 2000 compression ratio; 0 or 1 is lossless. */
        unsigned int quality;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        JPG2Option()
        {
            quality = 16;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Options for saving an image as a BMP file. */
    struct BMPOption
    {
        /** Whether to save a colour image as an 8-bit palette image. */
        bool indexedColor_8bit;
        /** Reserved for future use. */
        unsigned int reserved[16];

        /** */
        BMPOption()
        {
            indexedColor_8bit = false;
            for (int i = 0; i < 16; ++i)
                reserved[i] = 0;
        }
    };

    /** Channels for which image statistics are computed. */
    enum StatisticsChannel
    {
        GREY = 0,
        RED = 1,
        GREEN = 2,
        BLUE = 3,
        HUE = 4,
        SATURATION = 5,
        LIGHTNESS = 6,
        NUM_STATISTICS_CHANNELS = 7
    };

    /** Logging priorities; any 32-bit level may be set. */
    enum CorvantisLogLevel : int
    {
        LOG_LEVEL_OFF = -1,
        LOG_LEVEL_FATAL = 0,
        LOG_LEVEL_ALERT = 100,
        LOG_LEVEL_CRIT = 200,
        LOG_LEVEL_ERROR = 300,
        LOG_LEVEL_WARN = 400,
        LOG_LEVEL_NOTICE = 500,
        LOG_LEVEL_INFO = 600,
        LOG_LEVEL_DEBUG = 700,
        LOG_LEVEL_NOTSET = 800
    };

    /** Payload types of a buffer delivered by the transport layer. */
    enum PayloadTypeInfoIDs
    {
        PAYLOAD_TYPE_UNKNOWN = 0,
        PAYLOAD_TYPE_IMAGE = 1,
        PAYLOAD_TYPE_RAW_DATA = 2,
        PAYLOAD_TYPE_FILE = 3,
        PAYLOAD_TYPE_CHUNK_DATA = 4,
        PAYLOAD_TYPE_JPEG = 5,
        PAYLOAD_TYPE_JPEG2000 = 6,
        PAYLOAD_TYPE_H264 = 7,
        PAYLOAD_TYPE_CHUNK_ONLY = 8,
        PAYLOAD_TYPE_DEVICE_SPECIFIC = 9,
        PAYLOAD_TYPE_MULTI_PART = 10,
        PAYLOAD_TYPE_CUSTOM_ID = 1000,
        PAYLOAD_TYPE_EXTENDED_CHUNK = 1001
    };

    /** Status codes returned for an action command. */
    enum ActionCommandStatus
    {
        ACTION_COMMAND_STATUS_OK = 0,
        ACTION_COMMAND_STATUS_NO_REF_TIME = 0x8013,
        ACTION_COMMAND_STATUS_OVERFLOW = 0x8015,
        ACTION_COMMAND_STATUS_ACTION_LATE = 0x8016,
        ACTION_COMMAND_STATUS_ERROR = 0x8FFF
    };

    /** Integer type of the samples of a pixel format. */
    enum PixelFormatIntType
    {
        IntType_UINT8 = 0,
        IntType_INT8 = 1,
        IntType_UINT10 = 2,
        IntType_UINT10p = 3,
        IntType_UINT10P = 4,
        IntType_UINT12 = 5,
        IntType_UINT12p = 6,
        IntType_UINT12P = 7,
        IntType_UINT14 = 8,
        IntType_UINT16 = 9,
        IntType_INT16 = 10,
        IntType_FLOAT32 = 11,
        IntType_UNKNOWN = 12
    };

    /** Who owns the buffers of a stream. */
    enum BufferOwnership
    {
        BUFFER_OWNERSHIP_SYSTEM = 0,
        BUFFER_OWNERSHIP_USER = 1
    };

    /** Shapes of an inference bounding box; a box may carry any 32-bit type value. */
    enum InferenceBoxType : int
    {
        INFERENCE_BOX_TYPE_RECTANGLE = 0,
        INFERENCE_BOX_TYPE_CIRCLE = 1,
        INFERENCE_BOX_TYPE_ROTATED_RECTANGLE = 2
    };
} // namespace Corvantis

#endif // CORVANTIS_DEFS_H
