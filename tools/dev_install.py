"""Makes the in-tree build an installed distribution of the virtual environment.

`make build` compiles the package into <build>/python. This script installs, with
pip, a small wheel that holds the package's metadata (name, version, requirements,
from pyproject.toml) and a .pth file naming that folder; pip thereby knows the
package as it knows any other: `pip show`, `pip check` and every later
`pip install` check its requirements, and `pip uninstall PyCorv` removes it. The
installation is offline (--no-index): a requirement the environment does not meet
fails it. Nothing is done when the installed metadata and path are already these.
"""
import argparse
import base64
import hashlib
import io
import os
import subprocess
import sys
import sysconfig
import tomllib
import zipfile

PTH_NAME = "_pycorv_build.pth"


def wheel_files(project, build_python):
    name, version = project["name"], project["version"]
    meta = [
        "Metadata-Version: 2.1",
        f"Name: {name}",
        f"Version: {version}",
        f"Summary: {project.get('description', '')}",
    ]
    if "requires-python" in project:
        meta.append(f"Requires-Python: {project['requires-python']}")
    meta += [f"Requires-Dist: {req}" for req in project.get("dependencies", [])]
    dist_info = f"{name}-{version}.dist-info"
    return dist_info, {
        PTH_NAME: build_python + "\n",
        f"{dist_info}/METADATA": "\n".join(meta) + "\n",
        f"{dist_info}/WHEEL": "Wheel-Version: 1.0\nGenerator: pycorv-dev-install\nRoot-Is-Purelib: true\nTag: py3-none-any\n",
    }


def make_wheel(dist_info, files):
    buf = io.BytesIO()
    record = []
    with zipfile.ZipFile(buf, "w") as z:
        for path, text in files.items():
            data = text.encode()
            z.writestr(path, data)
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            record.append(f"{path},sha256={digest},{len(data)}")
        record.append(f"{dist_info}/RECORD,,")
        z.writestr(f"{dist_info}/RECORD", "\n".join(record) + "\n")
    return buf.getvalue()


def installed(site, files):
    for path, text in files.items():
        try:
            with open(os.path.join(site, path), encoding="utf-8") as f:
                if f.read() != text:
                    return False
        except OSError:
            return False
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pyproject", required=True)
    ap.add_argument("--build-python", required=True, help="the folder that holds the built package")
    ap.add_argument("--out-dir", required=True, help="where the wheel is written")
    args = ap.parse_args()

    with open(args.pyproject, "rb") as f:
        project = tomllib.load(f)["project"]
    dist_info, files = wheel_files(project, os.path.abspath(args.build_python))
    site = sysconfig.get_paths()["purelib"]
    if installed(site, files):
        return 0
    # (the former way in: a .pth file written straight into the environment)
    old = os.path.join(site, "pycorv-build.pth")
    if os.path.exists(old):
        os.remove(old)
    os.makedirs(args.out_dir, exist_ok=True)
    whl = os.path.join(args.out_dir, f"{project['name']}-{project['version']}-py3-none-any.whl")
    with open(whl, "wb") as f:
        f.write(make_wheel(dist_info, files))
    pip = [sys.executable, "-m", "pip", "-q", "--disable-pip-version-check"]
    if any(n.lower().startswith(project["name"].lower() + "-") and n.endswith(".dist-info") for n in os.listdir(site)):
        rc = subprocess.call(pip + ["uninstall", "-y", project["name"]])
        if rc:
            return rc
    return subprocess.call(pip + ["install", "--no-index", whl])


if __name__ == "__main__":
    sys.exit(main())
