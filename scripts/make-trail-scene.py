#!/usr/bin/env python3
"""Writes assets/scenes/TarrowTrail.json: the trail game on a 1080 x 2340 phone canvas (the game, its menu
and the cutscene stage), plain nodes and the settings block the scene code reads. Run after changing it:
    python3 scripts/make-trail-scene.py [--out ASSETS]"""
import asset_output
import json
import palette
W,H=1080,2340
def rect(top=None,h=None,w=None,x=0,anchor=None,stretch=False,amin=None,amax=None,pivot=None,pos=None,size=None):
    if stretch: return {"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"anchoredPosition":[0,0],"sizeDelta":[0,0]}
    if amin is not None: return {"anchorMin":amin,"anchorMax":amax,"pivot":pivot or [0.5,0.5],"anchoredPosition":pos or [0,0],"sizeDelta":size or [0,0]}
    # top-anchored, horizontally centred block: top offset, height, width (None = full width minus 2x)
    if w is None: return {"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"anchoredPosition":[0,-top],"sizeDelta":[-2*x,h]}
    return {"anchorMin":[0.5,1],"anchorMax":[0.5,1],"pivot":[0.5,1],"anchoredPosition":[x,-top],"sizeDelta":[w,h]}
def node(name,r=None,comps=None,children=None,active=True):
    n={"name":name}
    if not active: n["active"]=False
    if r: n["rect"]=r
    if comps: n["components"]=comps
    if children: n["children"]=children
    return n
def img(color,sprite=None,ray=False,**kw):
    c={"type":"UI.Image","color":color,"raycastTarget":ray}
    if sprite: c["sprite"]=sprite
    c.update(kw); return c
def rimg(color,radius,ray=False,**kw):
    c={"type":"UI.RoundedImage","color":color,"radius":radius,"raycastTarget":ray}; c.update(kw); return c
def txt(text,size,color="#F5EEDC",align="Center",style=None,**kw):
    c={"type":"UI.RichText","text":text,"fontSize":size,"color":color,"alignment":align,"raycastTarget":False}
    if style: c["fontStyle"]=style
    c.update(kw); return c
def button(name,r,label,bg,fg,size,active=True,labelName="Label",extra=None):
    return node(name,r,[img(bg,ray=True),{"type":"UI.Button","targetGraphic":"."}],
                [node(labelName,rect(stretch=True),[txt(label,size,fg,style="Bold")])]+(extra or []),active)
GOLD="#E8C170"; INK="#2A1E10"; PANEL="#241D31"; PAPER="#F5EEDC"
def fixbtn(n,path):
    n["components"][1]["targetGraphic"]=path; return n

game_path="Game"
zones=[node(z,rect(amin=[0,0],amax=[0.1,0.1]),[img(palette.code("surface") + "00",ray=True),{"type":"UI.Button"}],
            [node("Label",rect(stretch=True),[txt("",56,palette.code("surface"))])]) for z in ("Back Zone","Left Zone","Right Zone")]
viewport=node("Viewport",rect(top=470,h=600,w=1000),[img("#0C0A12"),{"type":"UI.RectMask"}],[
    node("Room Picture",rect(stretch=True),[img(palette.code("surface"),ray=True)],[node("Hotspot Layer",rect(stretch=True))]),
    *zones,
    node("Nose",rect(amin=[0.5,0.5],amax=[0.5,0.5],size=[150,150]),[img(palette.code("surface"),sprite="sprites/trail/nose")]),
])
meter=node("Escape Meter",rect(top=1110,h=64,w=900),[],[
    node("Escape Meter Label",rect(amin=[0,1],amax=[1,1],pivot=[0.5,0],pos=[0,4],size=[0,40]),[txt("Miasma escape",28,"#BFB3D6",align="Left")]),
    node("Escape Meter Track",rect(stretch=True),[rimg("#3A2F4A",18)]),
    node("Escape Meter Fill",rect(stretch=True),[img("#9B6BD6",imageType="Filled",fillMethod="Horizontal",fillOrigin=0,fillAmount=0)]),
    node("Escape Meter Handle",rect(amin=[0,0.5],amax=[0,0.5],size=[56,56]),[rimg(palette.code("surface"),28)]),
])
terminal=node("Terminal Panel",rect(amin=[0.5,0.5],amax=[0.5,0.5],size=[920,1000],pos=[0,80]),[rimg("#1E1829",36,ray=True,outlineWidth=3,outlineColor=GOLD)],[
    node("Terminal Title",rect(top=70,h=110,x=40),[txt("",72,"#94FFB8",style="Bold")]),
    node("Terminal Body",rect(top=220,h=500,x=70),[txt("",36,PAPER,align="Top",lineSpacing=6)]),
    fixbtn(button("Terminal Restart Button",rect(top=800,h=130,w=560),"Play Again",GOLD,INK,44),"Terminal Restart Button"),
],active=False)
game=node("Game",rect(stretch=True),[],[
    node("Title Text",rect(top=150,h=150,x=40),[txt("",50,GOLD,style="Bold",lineSpacing=4)]),
    node("Intro Text",rect(top=300,h=150,x=70),[txt("",30,"#CFC6B8",lineSpacing=4)]),
    viewport, meter,
    node("Status Panel",rect(top=1210,h=230,w=980),[rimg(PANEL,28)],[
        node("Status Text",rect(stretch=True),[txt("",34,PAPER,margin=[30,20,30,20])])]),
    node("Selected Path Text",rect(top=1450,h=56,x=60),[txt("",28,"#BFB3D6")]),
    node("Counter Text",rect(top=1506,h=56,x=60),[txt("",28,"#BFB3D6")]),
    fixbtn(button("Sniff Button",rect(top=1580,h=170,w=640),"Sniff Here",GOLD,INK,52),"Sniff Button"),
    fixbtn(button("Choose Button",rect(top=1770,h=120,w=640),"Choose Path",PANEL,PAPER,40),"Choose Button"),
    fixbtn(button("Target Scent Button",rect(top=1910,h=130,w=470,x=-250),"Crown Scent",PANEL,PAPER,38),"Target Scent Button"),
    fixbtn(button("Restart Button",rect(top=1910,h=130,w=470,x=250),"Restart",PANEL,PAPER,38),"Restart Button"),
    node("Debug Toggle",rect(top=2080,h=90,w=420),[img("#3A2F4A",ray=True),{"type":"UI.Toggle","targetGraphic":"."}],
         [node("Label",rect(stretch=True),[txt("Debug hotspots",30,PAPER)])],active=False),
    terminal,
])
menu=node("Trail Menu",rect(stretch=True),[img("#15121F",ray=True)],[
    node("Menu Art",rect(top=0,h=1000,w=1667),[img(palette.code("surface"),sprite="sprites/trail/intro-night")]),
    node("Menu Shade",rect(top=640,h=360),[img("#15121FB0")]),
    node("Menu Title",rect(top=700,h=130,x=40),[txt("Tarrow's Trail",92,GOLD,style="Bold")]),
    node("Menu Subtitle",rect(top=830,h=70,x=40),[txt("A scent detective case",36,"#CFC6B8",style="Italic")]),
    node("Menu Status Panel",rect(top=1030,h=150,w=960),[rimg(PANEL,26)],[
        node("Menu Status",rect(stretch=True),[txt("",32,PAPER,margin=[28,12,28,12])])]),
    fixbtn(button("Play Button",rect(top=1220,h=170,w=640),"Play",GOLD,INK,60),"Trail Menu/Play Button"),
    fixbtn(button("Debug Play Button",rect(top=1410,h=110,w=640),"Debug Play",PANEL,PAPER,36),"Trail Menu/Debug Play Button"),
    node("Difficulty Button",rect(top=1410,h=110,w=460,x=-250),[img(PANEL,ray=True),{"type":"UI.Button","targetGraphic":"."}],
         [node("Difficulty Label",rect(stretch=True),[txt("",34,PAPER)])]),
    fixbtn(button("Scan Button",rect(top=1410,h=110,w=460,x=250),"Scan for Devices",PANEL,PAPER,34),"Trail Menu/Scan Button"),
    node("Devices Panel",rect(top=1560,h=640,w=960),[rimg("#1E1829",26)],[
        node("Devices Header",rect(top=24,h=60,x=30),[txt("Detected Devices",34,GOLD,align="Left",style="Bold")]),
        node("Device List",rect(top=100,h=0,x=30)),
    ]),
])
menu["children"][7]["components"][1]["targetGraphic"]="Trail Menu/Difficulty Button"
stage=node("Cutscene Stage",rect(stretch=True),[img("#000000",ray=True),{"type":"UI.RectMask"},{"type":"UI.CanvasGroup","alpha":1}],[
    node("Cutscene Background",rect(top=140,h=1300,w=2167),[img(palette.code("surface"))]),
    node("Cutscene Character",rect(amin=[0.5,0],amax=[0.5,0],pivot=[0.5,0],pos=[-180,640],size=[560,840]),[img(palette.code("surface"),preserveAspect=True)]),
    node("Caption Panel",rect(amin=[0,0],amax=[1,0],pivot=[0.5,0],pos=[0,60],size=[-60,600]),[rimg("#15121FEE",36,outlineWidth=3,outlineColor=GOLD)],[
        node("Speaker Text",rect(top=36,h=70,x=50),[txt("",42,GOLD,align="Left",style="Bold")]),
        node("Caption Text",rect(top=120,h=320,x=50),[txt("",40,PAPER,align="TopLeft",lineSpacing=6)]),
        fixbtn(button("Continue Button",rect(amin=[1,0],amax=[1,0],pivot=[1,0],pos=[-40,36],size=[360,110]),"Continue",GOLD,INK,40),"Cutscene Stage/Caption Panel/Continue Button"),
    ]),
    fixbtn(button("Skip Button",rect(amin=[1,1],amax=[1,1],pivot=[1,1],pos=[-40,-140],size=[240,96]),"Skip",PANEL,PAPER,36),"Cutscene Stage/Skip Button"),
])
# paths of buttons inside Game
for c in game["children"]:
    if c.get("components") and len(c["components"])>1 and c["components"][1].get("type") in ("UI.Button","UI.Toggle"):
        c["components"][1]["targetGraphic"]="Game/"+c["name"]
terminal["children"][2]["components"][1]["targetGraphic"]="Game/Terminal Panel/Terminal Restart Button"
for z in zones: z["components"][1]["targetGraphic"]="Game/Viewport/"+z["name"]
root=node("Canvas",None,[{"type":"UI.Canvas"},{"type":"UI.CanvasScaler","uiScaleMode":"ScaleWithScreenSize","referenceResolution":[W,H],"matchWidthOrHeight":0.5},{"type":"UI.GraphicRaycaster"}],[
    node("Backdrop",rect(stretch=True),[img("#15121F")]),
    game, menu, stage, node("Odor Catalog"),
])
G="Game/"; V=G+"Viewport/"
settings={
  "odorCatalog":{"path":"Odor Catalog","forceMobileCatalog":True},
  "trailRuntime":{"path":"Game","case":"trail/cases/crown",
     "rooms":["trail/rooms/gatehouse","trail/rooms/courtyard","trail/rooms/great-hall","trail/rooms/treasury","trail/rooms/cellar","trail/rooms/stables"],
     "scents":["trail/scents/crown-trail","trail/scents/miasma","trail/scents/well-water","trail/scents/damp-cellar","trail/scents/stable-hay","trail/scents/torch-smoke","trail/scents/hearth-smoke"],
     "startCaseOnStart":False,"odorCatalog":"Odor Catalog","cutsceneDirector":"Cutscene Stage",
     "roomBackgroundImage":V+"Room Picture","hotspotLayer":V+"Room Picture/Hotspot Layer",
     "backButton":V+"Back Zone","leftButton":V+"Left Zone","rightButton":V+"Right Zone",
     "sniffButton":G+"Sniff Button","chooseButton":G+"Choose Button","targetScentButton":G+"Target Scent Button","restartButton":G+"Restart Button",
     "debugHotspotToggle":G+"Debug Toggle","titleText":G+"Title Text","introText":G+"Intro Text","selectedPathText":G+"Selected Path Text",
     "statusText":G+"Status Panel/Status Text","counterText":G+"Counter Text",
     "escapeMeterRoot":G+"Escape Meter","escapeMeterFillImage":G+"Escape Meter/Escape Meter Fill",
     "escapeMeterHandleTransform":G+"Escape Meter/Escape Meter Handle","escapeMeterHandleImage":G+"Escape Meter/Escape Meter Handle",
     "terminalPanel":G+"Terminal Panel","terminalTitleText":G+"Terminal Panel/Terminal Title","terminalBodyText":G+"Terminal Panel/Terminal Body",
     "terminalRestartButton":G+"Terminal Panel/Terminal Restart Button","focusReticleRoot":V+"Nose"},
  "trailMenu":{"path":"Trail Menu","runtimeController":"Game","playButton":"Trail Menu/Play Button","debugPlayButton":"Trail Menu/Debug Play Button",
     "difficultyButton":"Trail Menu/Difficulty Button","difficultyLabel":"Trail Menu/Difficulty Button/Difficulty Label","scanButton":"Trail Menu/Scan Button",
     "statusText":"Trail Menu/Menu Status Panel/Menu Status","devicesPanelRoot":"Trail Menu/Devices Panel","deviceListContent":"Trail Menu/Devices Panel/Device List",
     "devicesHeaderText":"Trail Menu/Devices Panel/Devices Header"},
  "cutsceneDirector":{"path":"Cutscene Stage","backgroundImage":"Cutscene Stage/Cutscene Background","characterImage":"Cutscene Stage/Cutscene Character",
     "captionPanel":"Cutscene Stage/Caption Panel","speakerText":"Cutscene Stage/Caption Panel/Speaker Text","captionText":"Cutscene Stage/Caption Panel/Caption Text",
     "continueButton":"Cutscene Stage/Caption Panel/Continue Button","skipButton":"Cutscene Stage/Skip Button"},
}
desc={"root":root,"settings":settings}
out=asset_output.path(asset_output.folder(__doc__),"scenes","TarrowTrail.json")
json.dump(desc,open(out,"w"),indent=1)
